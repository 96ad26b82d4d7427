#!/usr/bin/env bash
# Runs the real scripts/check-layers.sh on small fixture trees, one file each: it
# must pass the includes the layers allow and fail, naming the file, on a header
# from a layer above, an unknown folder, or a pure unit that reaches for GL, GLUT,
# X11, xcb, D-Bus or OpenAL directly or through a header that is not pure, or on a
# platform side's system header or own header outside that side's folder.
# Usage: check_layers_faults.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/check-layers.sh
tree=$(mktemp -d /tmp/kelvarine-layers-XXXXXX)
trap 'rm -rf "$tree"' EXIT
failures=0

# expect PASS|FAIL FILE LINE: a tree holding only FILE, whose one line is LINE.
expect() {
    local want=$1 file=$2 line=$3 got output
    rm -rf "$tree/src"
    mkdir -p "$tree/src/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/src/$file"
    if output=$(bash "$script" "$tree" 2>&1); then got=PASS; else got=FAIL; fi
    if [[ $got != "$want" ]]; then
        echo "FAIL: src/$file with '$line': check-layers said $got, expected $want"
        echo "$output"
        failures=$((failures + 1))
    elif [[ $got == FAIL && $output != *"src/$file:"* ]]; then
        echo "FAIL: src/$file with '$line': the fault does not name the file"
        echo "$output"
        failures=$((failures + 1))
    fi
}

expect PASS world/player.cpp '#include <cmath>'
expect PASS world/player.cpp '#include "world/Vector3D.h"'
expect PASS platform/screen_rules.cpp '#include "world/window.h"'
expect PASS platform/x11/notice_rules.h '#include "platform/x11/layout_rules.h"'
expect PASS platform/x11/screen.cpp '#include <X11/Xlib.h>'
expect PASS platform/windows/screen.cpp '#include <windows.h>'
expect PASS platform/x11/keeper.cpp '#include "platform/x11/display_layout.h"'
expect PASS platform/x11/layout_rules.cpp '#include "platform/screen_rules.h"'
expect PASS render/scene.cpp '#include "platform/screen.h"'
expect PASS sound/sound.cpp '#include <AL/alut.h>'

expect FAIL platform/screen.cpp '#include "render/scene.h"'
expect FAIL tools/helper.cpp '#include <cmath>'
expect FAIL world/window.h '#include <GL/gl.h>'
expect FAIL world/pointer.cpp '  #  include <GL/glut.h>'
expect FAIL platform/screen_rules.cpp '#include <X11/Xlib.h>'
expect FAIL platform/display_rules.cpp '#include <xcb/xcb.h>'
expect FAIL platform/notice_rules.cpp '#include <dbus/dbus.h>'
expect FAIL sound/device_watch_rules.cpp '#include <AL/alc.h>'
expect FAIL shell/command_line_rules.h '#include <GLES2/gl2.h>'
expect FAIL world/sounds.cpp '#include "platform/screen.h"'
expect FAIL platform/x11/layout_rules.cpp '#include "platform/x11/display_layout.h"'
expect FAIL platform/windows/windows_rules.cpp '#include <windows.h>'
expect FAIL platform/screen.cpp '#include <X11/Xlib.h>'
expect FAIL shell/main.cpp '#include <GL/glx.h>'
expect FAIL platform/windows/screen.cpp '#include <X11/Xlib.h>'
expect FAIL platform/x11/screen.cpp '#include <windows.h>'
expect FAIL platform/keeper.h '#include "platform/x11/layout_rules.h"'
expect FAIL platform/windows/keeper.cpp '#include "platform/x11/layout_rules.h"'
expect FAIL platform/sdl/screen.cpp '#include <cmath>'

if ((failures > 0)); then
    echo "$failures case(s) went the wrong way"
    exit 1
fi
echo "check-layers passed and failed every fixture as it should"
