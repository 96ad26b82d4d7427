#!/usr/bin/env bash
# Packs the cross-built Windows game for players; scripts/package-windows.sh calls it once the game is built.
#   bash scripts/windows-installer.sh DIR
# reads DIR/game (kelvarine.exe, assets/, icons/hicolor/NxN/apps/kelvarine.png), DIR/deps/bin (the three DLLs)
# and DIR/sources (the libraries' licences), and writes
#   DIR/stage/                              exactly what ships: the exe, the DLLs, the eight asset files beside
#                                           them (the game reads them from its working folder), kelvarine.ico,
#                                           README.txt and licences/
#   DIR/kelvarine-VERSION-windows-x64.zip   the stage in one folder kelvarine-VERSION/: unpack and run
#   DIR/kelvarine-VERSION-setup.exe         the NSIS installer (packaging/windows/kelvarine.nsi)
# VERSION is the project version in the top CMakeLists.txt.
set -euo pipefail
out=$(cd "${1:?usage: $0 DIR}" && pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/windows-icon.sh

game=$out/game
deps=$out/deps
sources=$out/sources
stage=$out/stage
version=$(sed -n 's/^project(kelvarine VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "$0: no project version in CMakeLists.txt" >&2
  exit 1
fi
# The versions of the libraries as package-windows.sh fetched them: "package suite version".
libraries=$(sed -n '/^libraries=(/,/^)/s/^ *"\(.*\)"$/\1/p' scripts/package-windows.sh)
libraryVersion()
{
  awk -v p="$1" '$1 == p {print $3}' <<<"$libraries"
}
librarySuite()
{
  awk -v p="$1" '$1 == p {print $2}' <<<"$libraries"
}
# The eight asset names, as the game and its generator name them.
mapfile -t assets < <(grep -o '"[^"]*\.\(tga\|wav\)"' src/assets/asset_files.h | tr -d '"')
dlls=(OpenAL32.dll libalut.dll libfreeglut.dll)

missing=()
for file in "$game/kelvarine.exe" "${assets[@]/#/$game/assets/}" "${dlls[@]/#/$deps/bin/}"; do
  [ -e "$file" ] || missing+=("$file")
done
if ((${#missing[@]})); then
  echo "$0: missing: ${missing[*]}" >&2
  exit 1
fi
if [ "${#assets[@]}" -ne 8 ]; then
  echo "$0: expected eight asset names in src/assets/asset_files.h, found ${#assets[@]}" >&2
  exit 1
fi

# Text files for Windows players end their lines with CR LF (older Notepads show LF files as one line).
crlf()
{
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
}

# ---- The stage, made afresh each time so nothing stale ships.
rm -rf "$stage"
mkdir -p "$stage/licences"
cp "$game/kelvarine.exe" "$stage/"
for dll in "${dlls[@]}"; do
  cp "$deps/bin/$dll" "$stage/"
done
for asset in "${assets[@]}"; do
  cp "$game/assets/$asset" "$stage/"
done
makeWindowsIcon "$game/icons/hicolor" "$stage/kelvarine.ico" "$out/tools"

freeglutSrc=$sources/freeglut-$(libraryVersion freeglut)
freealutSrc=$sources/freealut-$(libraryVersion freealut)
openalSrc=$sources/openal-soft-$(libraryVersion openal-soft)
crlf packaging/copyright "$stage/licences/kelvarine.txt"
crlf "$freeglutSrc/COPYING" "$stage/licences/freeglut.txt"
crlf "$freealutSrc/COPYING" "$stage/licences/freealut-LGPL-2.txt"
crlf "$openalSrc/COPYING" "$stage/licences/openal-soft-LGPL-2.txt"
crlf "$openalSrc/LICENSE-pffft" "$stage/licences/openal-soft-pffft.txt"
# libgcc, libstdc++ and winpthreads are linked into kelvarine.exe (-static): their notices, as Debian's
# mingw-w64 packages carry them.
crlf /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime-libraries.txt"
sourceLine()
{
  local package=$1
  echo "  Debian's source package $package, version $(libraryVersion "$package") (suite $(librarySuite "$package")):"
  echo "  the upstream tarball ${package}_$(libraryVersion "$package").orig.tar.* from"
  echo "  https://deb.debian.org/debian/pool/main/${package:0:1}/$package/ ,"
  echo "  built unchanged as a DLL with Debian's mingw-w64 cross compiler."
}
{
  echo "Kelvarine for Windows: the libraries it ships and uses"
  echo
  echo "OpenAL32.dll: OpenAL Soft $(libraryVersion openal-soft), under the GNU Library General Public"
  echo "License version 2 (openal-soft-LGPL-2.txt; its PFFFT part: openal-soft-pffft.txt)."
  sourceLine openal-soft
  echo
  echo "libalut.dll: freealut $(libraryVersion freealut), under the GNU Library General Public License"
  echo "version 2 (freealut-LGPL-2.txt)."
  sourceLine freealut
  echo
  echo "libfreeglut.dll: freeglut $(libraryVersion freeglut), under the X11-style licence in freeglut.txt."
  sourceLine freeglut
  echo
  echo "The three are separate DLLs beside kelvarine.exe, loaded when the game starts. You may"
  echo "replace any of them with your own build of the same library (same name, 64-bit, same"
  echo "interface); the game will use it. On request we give the exact sources we built."
  echo
  echo "kelvarine.exe contains the GCC runtime libraries (libgcc, libstdc++), under the GCC Runtime"
  echo "Library Exception (gcc-runtime-libraries.txt), and mingw-w64's runtime and winpthreads"
  echo "library (mingw-w64-runtime.txt)."
  echo
  echo "The game itself: kelvarine.txt."
} >"$stage/licences/README.txt.lf"
crlf "$stage/licences/README.txt.lf" "$stage/licences/README.txt"
rm "$stage/licences/README.txt.lf"

{
  echo "Kelvarine $version for Windows (64-bit)"
  echo
  echo "A first-person walk through one textured room."
  echo
  echo "Playing"
  echo "  With the installer: run kelvarine-$version-setup.exe, then start Kelvarine from the"
  echo "  Start menu. Remove it again under Settings > Apps (or Programs and Features)."
  echo "  Without installing: unpack the zip anywhere and double-click kelvarine.exe. Keep the"
  echo "  files beside it: the game reads its pictures and sounds from its own folder."
  echo
  echo "Controls"
  echo "  Up / Down arrow            walk forward / backward"
  echo "  Left / Right arrow         turn left / right"
  echo "  Page Up / Page Down, X / x tilt the view up / down"
  echo "  Tab, right mouse button    next verb: DO, LOOK, TALK, INVENTORY"
  echo "  Left mouse button          use the verb on what is under the cursor"
  echo "  L / l                      lighting on or off"
  echo "  F3                         tint the room in the sphere's colour, or back"
  echo "  F1                         leave full screen for a window, and back"
  echo "  Esc, Q, q                  quit"
  echo
  echo "Licences: see the licences folder."
} >"$stage/README.txt.lf"
crlf "$stage/README.txt.lf" "$stage/README.txt"
rm "$stage/README.txt.lf"
echo "stage: $stage ($(find "$stage" -type f | wc -l) files)"

# ---- The zip. Every entry gets the time of the last commit, in a fixed order, without Unix extra fields, so
# the same sources give the same archive.
zipName=kelvarine-$version-windows-x64.zip
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1700000000)
zipRoot=$out/zip/kelvarine-$version
rm -rf "$out/zip" "$out/$zipName"
mkdir -p "$out/zip"
cp -a "$stage" "$zipRoot"
find "$zipRoot" -exec touch -h -d "@$epoch" {} +
(cd "$out/zip" && find "kelvarine-$version" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$out/$zipName")
rm -rf "$out/zip"
echo "zip: $out/$zipName"

# ---- The installer. The file lists come from the stage, so the uninstaller removes exactly what the installer
# wrote, file by file, and then only the folders it made (if they are empty).
nsis=$out/nsis
mkdir -p "$nsis"
{
  echo "; Written by scripts/windows-installer.sh from $stage."
  echo "!macro KelvarineInstallFiles"
  (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
    rel=${dir#.}
    echo "  SetOutPath \"\$INSTDIR${rel//\//\\}\""
    (cd "$stage$rel" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
      echo "  File \"$stage$rel/${file#./}\""
    done
  done
  echo "!macroend"
  echo "!macro KelvarineUninstallFiles"
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
    file=${file#./}
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
    dir=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${dir//\//\\}\""
  done
  echo "!macroend"
} >"$nsis/files.nsh"
publisher=$(sed -n 's/^Copyright: *[0-9-]* *//p' packaging/copyright | head -n 1)
setupName=kelvarine-$version-setup.exe
makensis -V2 -DVERSION="$version" -DPUBLISHER="$publisher" -DSTAGE="$stage" -DFILES="$nsis/files.nsh" \
  -DOUTFILE="$out/$setupName" packaging/windows/kelvarine.nsi
echo "installer: $out/$setupName"
