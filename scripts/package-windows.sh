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
# it) and the toolchain file; while the mark holds the same it is not built again, otherwise it is built afresh
# (CMake would keep the old toolchain's values in an existing build folder).
crossCmake=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVARINE_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$deps")
mkdir -p "$deps/include" "$deps/lib" "$deps/bin" "$deps/.built"

buildOpenalSoft()
{
  local src=$1 build=$2
  # Its own options link libgcc, libstdc++ and winpthreads into OpenAL32.dll, so it needs no other DLL.
  cmake -S "$src" -B "$build" "${crossCmake[@]}" -DLIBTYPE=SHARED \
    -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_EXAMPLES=OFF \
    -DALSOFT_INSTALL_UTILS=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
    -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_BUILD_IMPORT_LIB=OFF \
    -DALSOFT_STATIC_LIBGCC=ON -DALSOFT_STATIC_STDCXX=ON -DALSOFT_STATIC_WINPTHREAD=ON
  cmake --build "$build"
  cmake --install "$build"
}

buildFreealut()
{
  local src=$1 build=$2
  # Its CMake predates import libraries and finds OpenAL under Unix names only: name the import library, build
  # the DLL target alone and copy what the game needs.
  cmake -S "$src" -B "$build" "${crossCmake[@]}" -DBUILD_STATIC=OFF -DBUILD_TESTS=OFF \
    -DOPENAL_LIB="$deps/lib/libOpenAL32.dll.a" -DOPENAL_INCLUDE_DIR="$deps/include" \
    -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc
  cmake --build "$build" --target alut
  mkdir -p "$deps/include/AL"
  cp "$src/include/AL/alut.h" "$deps/include/AL/"
  cp "$build/libalut.dll.a" "$deps/lib/"
  cp "$build/libalut.dll" "$deps/bin/"
}

buildFreeglut()
{
  local src=$1 build=$2
  cmake -S "$src" -B "$build" "${crossCmake[@]}" -DFREEGLUT_BUILD_SHARED_LIBS=ON -DFREEGLUT_BUILD_STATIC_LIBS=OFF \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc
  cmake --build "$build"
  cmake --install "$build"
  # On Windows freeglut installs no GL/glut.h (it is not built as a GLUT replacement there); the game includes
  # it, and it only includes freeglut_std.h.
  cp "$src/include/GL/glut.h" "$deps/include/GL/"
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
$(cat "$toolchain")"
  if [ -e "$mark" ] && [ "$(cat "$mark")" = "$recipeText" ]; then
    echo "$package $version: already built in $deps"
    continue
  fi
  rm -rf "$out/deps-build/$package"
  fetchSource "$package" "$suite" "$version"
  src=$(unpack "$tarball" "$package-$version")
  start=$SECONDS
  "$recipe" "$src" "$out/deps-build/$package"
  printf '%s\n' "$recipeText" >"$mark"
  echo "$package $version: built in $((SECONDS - start)) s"
done
ls "$deps/bin"

# ---- The game. The asset generator is built for this machine and run here, as the Linux build does; the
# game is cross-built against the libraries above.
game=$out/game
mkdir -p "$game/host"
start=$SECONDS
g++ -std=c++17 -O2 -Wall -Wextra -I"$root/src" "$root/tools/gen_assets.cpp" -o "$game/host/gen_assets"
"$game/host/gen_assets" "$game/assets" "$game/icons/hicolor"
# The program's icon, for Explorer, the taskbar and the Start menu.
source scripts/windows-icon.sh
makeWindowsIcon "$game/icons/hicolor" "$game/kelvarine.ico" "$game/host"
cmake -S "$root" -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVARINE_WINDOWS_DEPS="$deps" \
  -DKELVARINE_WINDOWS_ICON="$game/kelvarine.ico" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$game"
echo "game: built in $((SECONDS - start)) s: $game/kelvarine.exe"

# ---- Packaging: the stage, the portable zip and the installer from the game built above
# (scripts/windows-installer.sh; the icon through scripts/windows-icon.sh).
bash scripts/windows-installer.sh "$out"
