#!/usr/bin/env bash
# Installs what is missing and builds the Debian package kelvarine_<version>_<arch>.deb
# in its own folder (build-deb/, or the folder given), configured for /usr with
# Debian's build flags. Install it with: apt-get install ./build-deb/kelvarine_*.deb
set -euo pipefail
# A folder given is taken from where the script is called; the default lies in the
# source tree. Either becomes absolute before the script changes into the tree.
if [ $# -gt 0 ]; then
  mkdir -p "$1"
  dir=$(cd "$1" && pwd)
fi
cd "$(dirname "$0")/.."
dir=${dir:-$(pwd)/build-deb}
bash scripts/install-deps.sh package
# Ninja for a new folder; an existing folder keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
# Debian's hardening flags. dpkg-buildflags maps the current folder (the source
# tree) to "." so no build path ends up in the game; mapping the build folder
# too makes the game's bytes, build id included, the same from any folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mkdir -p "$dir"
cppflags="$(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$dir=."
cmake -S . -B "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=None -DKELVARINE_TESTS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$dir" --target package
ls "$dir"/kelvarine_*.deb
