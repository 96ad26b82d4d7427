#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with Debian's mingw-w64 (POSIX threads, through cmake/mingw-w64-x86_64.cmake).
# So far it installs what is missing, fetches the sources of freeglut 3.4.0 and freealut 1.1.0 (bookworm) and
# OpenAL Soft 1.24.2 (trixie; bookworm's 1.19.1 is not served) from Debian's source packages into
# build-windows/sources, and builds the three as DLLs into build-windows/deps (include/, lib/, bin/). A library
# already built in that folder with the same recipe and toolchain is reused. Then it builds the asset generator
# natively and runs it into build-windows/game/assets (and the icons into build-windows/game/icons), and
# cross-builds the game into build-windows/game/kelvarine.exe, with the game's icon. Last,
# scripts/windows-installer.sh stages what ships and writes DIR/kelvarine-VERSION-windows-x64.zip and
# DIR/kelvarine-VERSION-setup.exe.
#   bash scripts/package-windows.sh [DIR]   builds in DIR instead of build-windows/ (relative to where it is called)
set -euo pipefail
if [ $# -gt 0 ]; then
  mkdir -p "$1"
  out=$(cd "$1" && pwd)
fi
cd "$(dirname "$0")/.."
root=$(pwd)
out=${out:-$root/build-windows}
sources=$out/sources
deps=$out/deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
bash scripts/install-deps.sh windows

# The three libraries: Debian source package, the suite that serves the wanted upstream version, that version.
libraries=(
  "openal-soft trixie 1.24.2"
  "freealut bookworm 1.1.0"
  "freeglut bookworm 3.4.0"
)

# ---- Sources: fetchSource and unpack (scripts/debian-source.sh) into $sources.
source scripts/debian-source.sh

# ---- Builds. Each library ends with a mark in deps/.built holding its recipe (the function below that builds
# it, the options every recipe passes to CMake, the toolchain file and the compiler's version); while the mark holds
# the same it is not built again, otherwise it is built afresh (CMake would keep the old toolchain's values in an
# existing build folder). Beside the mark, PACKAGE-VERSION.commands lists the commands the recipe ran, as they
# ran: scripts/windows-installer.sh ships them with the sources, so a player can build the same DLLs.
crossCmake=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVARINE_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$deps")
mkdir -p "$deps/include" "$deps/lib" "$deps/bin" "$deps/.built"
compilerVersion=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)

# Runs a command of a recipe and writes it, its words quoted as bash reads them, to the recipe's command list.
commandList=/dev/null
logged()
{
  local words
  printf -v words ' %q' "$@"
  printf '%s\n' "${words# }" >>"$commandList"
  "$@"
}

buildOpenalSoft()
{
  local src=$1 build=$2
  # Its own options link libgcc, libstdc++ and winpthreads into OpenAL32.dll, so it needs no other DLL.
  logged cmake -S "$src" -B "$build" "${crossCmake[@]}" -DLIBTYPE=SHARED \
    -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_EXAMPLES=OFF \
    -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
    -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_BUILD_IMPORT_LIB=OFF \
    -DALSOFT_STATIC_LIBGCC=ON -DALSOFT_STATIC_STDCXX=ON -DALSOFT_STATIC_WINPTHREAD=ON
  logged cmake --build "$build"
  logged cmake --install "$build"
}

buildFreealut()
{
  local src=$1 build=$2
  # It has no version resource of its own: one is linked in, for Explorer's Details (the .rc ships with the
  # sources, as the command list names it).
  mkdir -p "$build"
  cat >"$build/libalut-version.rc" <<RC
// The version resource linked into libalut.dll: freealut $version carries none of its own.
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION ${version//./,},0
PRODUCTVERSION ${version//./,},0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_DLL
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileDescription", "freealut, the OpenAL Utility Toolkit"
      VALUE "FileVersion", "$version"
      VALUE "InternalName", "libalut"
      VALUE "LegalCopyright", "GNU LGPL - Version 2, June 1991"
      VALUE "OriginalFilename", "libalut.dll"
      VALUE "ProductName", "freealut"
      VALUE "ProductVersion", "$version"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
RC
  logged x86_64-w64-mingw32-windres "$build/libalut-version.rc" -O coff -o "$build/libalut-version.o"
  # Its CMake predates import libraries and finds OpenAL under Unix names only: name the import library, build
  # the DLL target alone and copy what the game needs.
  logged cmake -S "$src" -B "$build" "${crossCmake[@]}" -DBUILD_STATIC=OFF -DBUILD_TESTS=OFF \
    -DOPENAL_LIB="$deps/lib/libOpenAL32.dll.a" -DOPENAL_INCLUDE_DIR="$deps/include" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc $build/libalut-version.o"
  logged cmake --build "$build" --target alut
  logged mkdir -p "$deps/include/AL"
  logged cp "$src/include/AL/alut.h" "$deps/include/AL/"
  logged cp "$build/libalut.dll.a" "$deps/lib/"
  logged cp "$build/libalut.dll" "$deps/bin/"
  logged cp "$build/libalut-version.rc" "$deps/lib/"
}

buildFreeglut()
{
  local src=$1 build=$2
  logged cmake -S "$src" -B "$build" "${crossCmake[@]}" -DFREEGLUT_BUILD_SHARED_LIBS=ON -DFREEGLUT_BUILD_STATIC_LIBS=OFF \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc
  logged cmake --build "$build"
  logged cmake --install "$build"
  # On Windows freeglut installs no GL/glut.h (it is not built as a GLUT replacement there); the game includes
  # it, and it only includes freeglut_std.h.
  logged cp "$src/include/GL/glut.h" "$deps/include/GL/"
}

for entry in "${libraries[@]}"; do
  read -r package suite version <<<"$entry"
  mark=$deps/.built/$package-$version
  case "$package" in
    openal-soft) recipe=buildOpenalSoft ;;
    freealut) recipe=buildFreealut ;;
    freeglut) recipe=buildFreeglut ;;
  esac
  recipeText="$(declare -f "$recipe")
$(declare -p crossCmake)
$(cat "$toolchain")
$compilerVersion"
  if [ -e "$mark" ] && [ "$(cat "$mark")" = "$recipeText" ] && [ -s "$mark.commands" ]; then
    echo "$package $version: already built in $deps"
    continue
  fi
  rm -rf "$out/deps-build/$package" "$mark" "$mark.commands"
  fetchSource "$package" "$suite" "$version"
  src=$(unpack "$tarball" "$package-$version")
  start=$SECONDS
  commandList=$mark.commands.part
  rm -f "$commandList"
  "$recipe" "$src" "$out/deps-build/$package"
  mv "$commandList" "$mark.commands"
  commandList=/dev/null
  printf '%s\n' "$recipeText" >"$mark"
  echo "$package $version: built in $((SECONDS - start)) s"
done
ls "$deps/bin"

# ---- The game. The asset generator is built for this machine and run here, as the Linux build does; the
# game is cross-built against the libraries above, optimised and with its debug information as the Linux game is
# (RelWithDebInfo): the packaging step ships it stripped and keeps that information beside the build.
game=$out/game
mkdir -p "$game/host"
start=$SECONDS
g++ -std=c++17 -O2 -Wall -Wextra -I"$root/src" "$root/tools/gen_assets.cpp" -o "$game/host/gen_assets"
# The icons at the desktop menus' sizes and at the small ones Windows shows in Explorer, the taskbar and the
# title bar (16, 24 and 32 px), all in one folder.
"$game/host/gen_assets" "$game/assets" "$game/icons/hicolor" "$game/icons/hicolor"
# The program's icon, for Explorer, the taskbar and the Start menu.
source scripts/windows-icon.sh
makeWindowsIcon "$game/icons/hicolor" "$game/kelvarine.ico" "$game/host"
cmake -S "$root" -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVARINE_WINDOWS_DEPS="$deps" \
  -DKELVARINE_WINDOWS_ICON="$game/kelvarine.ico" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$game"
echo "game: built in $((SECONDS - start)) s: $game/kelvarine.exe"

# ---- Packaging: the stage, the portable zip and the installer from the game built above
# (scripts/windows-installer.sh; the icon through scripts/windows-icon.sh).
bash scripts/windows-installer.sh "$out"
