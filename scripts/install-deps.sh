#!/usr/bin/env bash
# Installs the Debian packages one command needs, those that are missing only.
#   play     building and playing the game
#   package  that, and building the Debian package
#   test     everything the tests and benchmarks need
#   windows  cross-building for Windows: mingw-w64 (POSIX threads), Wine to run what it builds, NSIS
#   web      building for a browser tab: emscripten, and headless Chromium driven through its DevTools protocol
set -euo pipefail

play=(
  g++ cmake ninja-build pkg-config libstb-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libopenal-dev libalut-dev libx11-dev libxrandr-dev libxxf86vm-dev libxcb1-dev
  libdbus-1-dev
)
# CPack's DEB generator runs dpkg-shlibdeps (dpkg-dev) on what `file` calls ELF;
# package.sh takes the compiler flags from dpkg-buildflags (dpkg-dev too).
package=(dpkg-dev file)
test=(
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick sox
  xserver-xorg-core xserver-xorg-video-dummy
  # tests/e2e/xorg-kmslike/build.sh builds a dummy driver that switches modes as real ones do
  xserver-xorg-dev dpkg-dev build-essential pkg-config
  clang libclang-rt-14-dev valgrind
  lintian desktop-file-utils appstream man-db clang-format
  mesa-vulkan-drivers weston xwayland openbox wmctrl mesa-utils mutter dbus
  kwin-wayland python3-dbus
  kwin-x11 xfwm4 i3-wm dbus-daemon
  sway grim jq
  # A real notification daemon; dbus-launch, so a test can see that nothing autolaunches a bus.
  dunst dbus-x11
  pipewire wireplumber pipewire-pulse pulseaudio pulseaudio-utils
)

# The asset generator runs natively, so the native compiler and CMake are needed too.
windows=(
  g++ cmake ninja-build libstb-dev
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 nsis
  # the portable zip (zip), and the Windows tests unpack it (unzip)
  zip unzip
  # GoogleTest's sources, cross-built by tests/windows/units for the unit tests run under Wine
  googletest
)

# The asset generator runs natively here too. emscripten's system libraries ship prebuilt, so it builds offline;
# the tests and the benchmark run the page in Chromium (python3-websocket speaks its DevTools protocol), and the
# zip is made and unpacked with zip and unzip.
web=(
  g++ cmake ninja-build libstb-dev
  emscripten chromium python3-websocket zip unzip
)

case "${1:-}" in
  play) packages=("${play[@]}") ;;
  package) packages=("${play[@]}" "${package[@]}") ;;
  test) packages=("${play[@]}" "${package[@]}" "${test[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  web) packages=("${web[@]}") ;;
  *) echo "usage: $0 play|package|test|windows|web" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
