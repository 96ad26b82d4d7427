#!/usr/bin/env bash
# Builds the game for a browser tab with Debian's emscripten and writes DIR/kelvarine-VERSION-web.zip: index.html
# and the files it loads (kelvarine.js, kelvarine.wasm, kelvarine.data with the images and sounds), for any static
# web server. It installs what is missing, fetches freealut 1.1.0 from Debian's source package (as the Windows
# build does) and builds it with emcc into DIR/deps, builds the asset generator natively and runs it into
# DIR/game/assets, then builds the game in DIR/game and stages the page in DIR/stage.
#   bash scripts/package-web.sh [DIR]   builds in DIR instead of build-web/ (relative to where it is called)
set -euo pipefail
if [ $# -gt 0 ]; then
  mkdir -p "$1"
  out=$(cd "$1" && pwd)
fi
cd "$(dirname "$0")/.."
root=$(pwd)
out=${out:-$root/build-web}
sources=$out/sources
deps=$out/deps
bash scripts/install-deps.sh web
# emscripten's optimising link runs Debian's acorn through Node, which finds it only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- freealut: Debian's source, its ten units compiled with emcc into a static library against the browser's
# OpenAL (emscripten's). Kept in deps/ while the recipe below stays the same.
source scripts/debian-source.sh
buildFreealut()
{
  local src=$1 build=$2
  mkdir -p "$build" "$deps/lib" "$deps/include/AL"
  local objects=()
  for unit in "$src"/src/*.c; do
    emcc -O2 -I"$src/include" -DHAVE_STDINT_H=1 -DHAVE_STAT=1 -DHAVE_UNISTD_H=1 -DHAVE_NANOSLEEP=1 \
      -DHAVE_TIME_H=1 -DALUT_BUILD_LIBRARY -c "$unit" -o "$build/$(basename "$unit" .c).o"
    objects+=("$build/$(basename "$unit" .c).o")
  done
  rm -f "$deps/lib/libalut.a"
  emar rcs "$deps/lib/libalut.a" "${objects[@]}"
  cp "$src/include/AL/alut.h" "$deps/include/AL/"
}
mark=$deps/.built-freealut-1.1.0
recipeText="$(declare -f buildFreealut)
$(emcc --version | sed -n 1p)"
if [ -e "$mark" ] && [ "$(cat "$mark")" = "$recipeText" ]; then
  echo "freealut 1.1.0: already built in $deps"
else
  fetchSource freealut bookworm 1.1.0
  src=$(unpack "$tarball" freealut-1.1.0)
  rm -rf "$out/deps-build/freealut"
  buildFreealut "$src" "$out/deps-build/freealut"
  printf '%s\n' "$recipeText" >"$mark"
  echo "freealut 1.1.0: built into $deps"
fi

# ---- The game: the asset generator built for this machine and run here, then the game built with emscripten.
game=$out/game
mkdir -p "$game/host"
start=$SECONDS
g++ -std=c++17 -O2 -Wall -Wextra -I"$root/src" "$root/tools/gen_assets.cpp" -o "$game/host/gen_assets"
"$game/host/gen_assets" "$game/assets" "$game/icons/hicolor"
emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARINE_WEB_DEPS="$deps" \
  -DKELVARINE_WEB_ASSETS="$game/assets" >/dev/null
cmake --build "$game" -j2
echo "game: built in $((SECONDS - start)) s: $game/kelvarine.js"

# ---- The page and what it loads, and the zip of them.
version=$(sed -n 's/^project(kelvarine VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$game/kelvarine.js" "$game/kelvarine.wasm" "$game/kelvarine.data" "$stage/"
sed "s/@VERSION@/$version/g" "$root/packaging/web/index.html" >"$stage/index.html"
zipFile=$out/kelvarine-$version-web.zip
rm -f "$zipFile"
(cd "$stage" && zip -q -9 -X "$zipFile" index.html kelvarine.js kelvarine.wasm kelvarine.data)
echo "zip: $zipFile ($(stat -c %s "$zipFile") bytes)"
