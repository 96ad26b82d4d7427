# shellcheck shell=bash
# Sourced: makeWindowsIcon ICONS OUT.ico [TOOLS] writes the game's Windows icon from the PNGs the asset generator
# made (ICONS/NxN/apps/kelvarine.png, as in build/icons/hicolor), every size as a PNG entry, through
# tools/make_ico.cpp built natively into TOOLS (default: beside OUT.ico). Used by the packaging step; the game's
# cross build can call it too, before it compiles the exe's icon resource.
makeWindowsIcon()
{
  local icons=$1 ico=$2 tools=${3:-$(dirname "$2")}
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local pngs=("$icons"/*x*/apps/kelvarine.png)
  if [ ! -e "${pngs[0]}" ]; then
    echo "makeWindowsIcon: no $icons/NxN/apps/kelvarine.png" >&2
    return 1
  fi
  mkdir -p "$tools" "$(dirname "$ico")"
  if [ ! -x "$tools/make_ico" ] || [ "$root/tools/make_ico.cpp" -nt "$tools/make_ico" ]; then
    g++ -std=c++17 -O2 -Wall -Wextra "$root/tools/make_ico.cpp" -o "$tools/make_ico"
  fi
  "$tools/make_ico" "$ico" "${pngs[@]}"
}
