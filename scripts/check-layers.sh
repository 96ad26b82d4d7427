#!/usr/bin/env bash
# Fails when a unit under src/ includes a header from a folder above its own, or
# when a pure unit reaches for the graphics, windowing, bus or sound libraries.
# The layers, from the bottom: world (the game state and its pure rules),
# platform (GLUT and X11 specifics), assets, sound (the sound device and the
# two looping sounds), render, input, shell (entry and frame loop). A folder may
# include its own headers and those of any folder below it; a new folder must be
# given its place here.
# The pure units are every file in src/world/ and every *_rules.* file under src/,
# wherever it lives: they include no GL, GLU, GLUT, GLX, X11, xcb, D-Bus, OpenAL (AL,
# ALC, ALUT), Windows or emscripten header, and of the game's own headers only other
# pure units' ones, so no such header arrives through another.
# The platform layer has one folder per side (the sides list below): src/platform/
# itself holds the interface the layers above include and the rules every side
# shares; a side's folder is the only place for its system's headers (X11, GLX, xcb
# and D-Bus in x11/, <windows.h> in windows/, emscripten's in web/), and nothing
# outside a side includes that side's headers.
# Usage: check-layers.sh [ROOT], ROOT being the tree to check (the project's by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(world platform assets sound render input shell)
# The platform layer's sides, and the system headers only each may include.
sides=(x11 windows web)
declare -A sideHeaders=(
    [x11]='X11/* xcb/* dbus/* GL/glx.h GL/glxext.h'
    [windows]='windows.h winuser.h wingdi.h shellapi.h tlhelp32.h'
    [web]='emscripten.h emscripten/* webgl/*'
)

# The side whose system header `included` is ("" for none).
sideHeaderOf() {
    local s pattern patterns
    for s in "${sides[@]}"; do
        read -r -a patterns <<<"${sideHeaders[$s]}"
        for pattern in "${patterns[@]}"; do
            # shellcheck disable=SC2053
            if [[ $1 == $pattern ]]; then echo "$s"; return; fi
        done
    done
    echo ""
}

# The side a file belongs to ("" for none): src/platform/SIDE/...
sideOf() {
    local s
    for s in "${sides[@]}"; do
        if [[ $1 == src/platform/$s/* ]]; then echo "$s"; return; fi
    done
    echo ""
}

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ ${layers[$i]} == "$1" ]]; then echo "$i"; return; fi
    done
    echo -1
}

shopt -s nullglob
faults=0
for file in src/*/*.h src/*/*.cpp src/*/*/*.h src/*/*/*.cpp; do
    # A unit's layer is its top folder: src/platform/x11/ is the platform layer's X11 side.
    folder=${file#src/}
    folder=${folder%%/*}
    own=$(rank "$folder")
    if ((own < 0)); then
        echo "$file: the folder $folder has no place among the layers (${layers[*]})"
        faults=$((faults + 1))
        continue
    fi
    sub=${file#src/*/}
    if [[ $sub == */* && $folder == platform && -z $(sideOf "$file") ]]; then
        echo "$file: the folder src/platform/${sub%%/*} is not one of the platform layer's sides (${sides[*]})"
        faults=$((faults + 1))
        continue
    fi
    own_side=$(sideOf "$file")
    while IFS= read -r included; do
        s=$(sideHeaderOf "$included")
        if [[ -n $s && $s != "$own_side" ]]; then
            echo "$file: includes <$included>, which only the platform layer's $s side (src/platform/$s/) may"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    while IFS= read -r included; do
        for s in "${sides[@]}"; do
            if [[ $included == platform/$s/* && $s != "$own_side" ]]; then
                echo "$file: includes \"$included\" from the platform layer's $s side, which only that side may"
                faults=$((faults + 1))
            fi
        done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    while IFS= read -r included; do
        other=${included%%/*}
        if (($(rank "$other") > own)); then
            echo "$file: includes \"$included\" from $other, a layer above $folder"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done

for file in src/world/* src/*/*_rules.* src/*/*/*_rules.*; do
    while IFS= read -r included; do
        case $included in
        GL/* | GLES*/* | X11/* | xcb/* | dbus/* | AL/* | windows.h | emscripten.h | emscripten/*)
            echo "$file: a pure unit includes <$included>"
            faults=$((faults + 1))
            ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    while IFS= read -r included; do
        if [[ $included != world/* && $included != */*_rules.h ]]; then
            echo "$file: a pure unit includes \"$included\", which is not a pure unit's header"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

if ((faults > 0)); then
    echo "check-layers: $faults fault(s) against the layers or the pure units" >&2
    exit 1
fi
echo "check-layers: every include under src/ points down or sideways, each platform side's headers stay in its folder, and the pure units include no library of the desktop"
