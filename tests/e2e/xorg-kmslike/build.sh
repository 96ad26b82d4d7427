#!/bin/bash
# build.sh OUT_DIR: builds an Xorg video driver "dummykms" into OUT_DIR/modules/drivers/dummykms_drv.so, for the
# end-to-end tests of the game on several monitors.
# It patches Debian's source package of xserver-xorg-video-dummy (fetched with apt-get source) with kmslike.patch
# here: the stock dummy driver only pretends to switch modes, while real drivers (modesetting, intel, amdgpu,
# nouveau) answer an XF86VidMode or RandR 1.0 switch by setting that one mode on EVERY output at 0,0, and pan the
# primary output's CRTC for a viewport; rotation.patch then lets a monitor be turned (xrandr --rotate left), as real
# ones can. Each CRTC programming is logged in the Xorg log as
# "KMSLIKE crtc N scans out WxH at X,Y", and each switch as "KMSLIKE SwitchMode WxH", so a test can read what every
# monitor shows. Use it with ModulePath "OUT_DIR/modules,/usr/lib/xorg/modules" in the Files section and
# Driver "dummykms" in the Device section (tests/e2e/harness_kms.cpp writes such a configuration).
# Needs xserver-xorg-dev, dpkg-dev, build-essential and pkg-config (scripts/install-deps.sh test installs them);
# it installs nothing itself and fails with their names when one is missing.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
need=()
for p in xserver-xorg-dev dpkg-dev build-essential pkg-config; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
    echo "$0: missing packages: ${need[*]} (bash scripts/install-deps.sh test installs them)" >&2
    exit 1
fi
out=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt-get fetches as the unprivileged _apt user where it can reach the folder.
chmod 755 "$work"
# A private apt folder with the source index, built from the system's own Debian entry; the system's lists stay as
# they are.
uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
mkdir -p "$work/apt/lists/partial"
printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" >"$work/apt/src.sources"
apt_src=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/apt" -o Dir::State::Lists="$work/apt/lists")
apt-get "${apt_src[@]}" update -qq
(cd "$work" && apt-get "${apt_src[@]}" source --download-only xserver-xorg-video-dummy >/dev/null)
tar -xzf "$work"/xserver-xorg-video-dummy_*.orig.tar.gz -C "$work"
src=$(echo "$work"/xf86-video-dummy-*/src)
patch -s -d "$src/.." -p1 <"$here/kmslike.patch"
# Rotation (xrandr --rotate), which the stock dummy driver refuses: a shadow buffer per rotated CRTC.
patch -s -d "$src/.." -p1 <"$here/rotation.patch"
printf '#include <xorg-server.h>\n#define PACKAGE_VERSION_MAJOR 0\n#define PACKAGE_VERSION_MINOR 4\n#define PACKAGE_VERSION_PATCHLEVEL 0\n' >"$src/config.h"
mkdir -p "$out/modules/drivers"
# Built beside the final name and moved there, so an interrupted build leaves no half-written driver that
# scripts/test.sh would take as built.
gcc -shared -fPIC -O2 -w -DHAVE_CONFIG_H -DXFree86LOADER $(pkg-config --cflags xorg-server) -I"$src" \
    -o "$out/modules/drivers/dummykms_drv.so.new" "$src/dummy_driver.c" "$src/dummy_cursor.c"
mv "$out/modules/drivers/dummykms_drv.so.new" "$out/modules/drivers/dummykms_drv.so"
echo "$out/modules/drivers/dummykms_drv.so"
