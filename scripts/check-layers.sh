#!/usr/bin/env bash
# Fails when a unit under src/ includes a header from a folder above its own, or
# when a pure unit reaches for the graphics, windowing, bus or sound libraries.
# The layers, from the bottom: world (the game state and its pure rules),
# platform (GLUT and X11 specifics), assets, sound (the sound device and the
# two looping sounds), render, input, shell (entry and frame loop). A folder may
# include its own headers and those of any folder below it; a new folder must be
# given its place here.
# The pure units are every file in src/world/ and every src/*/*_rules.* file: they
# include no GL, GLU, GLUT, GLX, X11, xcb, D-Bus or OpenAL (AL, ALC, ALUT) header,
# and of the game's own headers only other pure units' ones, so no such header
# arrives through another.
# Usage: check-layers.sh [ROOT], ROOT being the tree to check (the project's by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(world platform assets sound render input shell)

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
    # A unit's layer is its top folder: src/platform/windows/ is the platform layer's Windows side.
    folder=${file#src/}
    folder=${folder%%/*}
    own=$(rank "$folder")
    if ((own < 0)); then
        echo "$file: the folder $folder has no place among the layers (${layers[*]})"
        faults=$((faults + 1))
        continue
    fi
    while IFS= read -r included; do
        other=${included%%/*}
        if (($(rank "$other") > own)); then
            echo "$file: includes \"$included\" from $other, a layer above $folder"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done

for file in src/world/* src/*/*_rules.*; do
    while IFS= read -r included; do
        case $included in
        GL/* | GLES*/* | X11/* | xcb/* | dbus/* | AL/*)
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
echo "check-layers: every include under src/ points down or sideways; the pure units include no library of the desktop"
