#!/usr/bin/env bash
# Fails when a unit under src/ includes a header from a folder above its own.
# The layers, from the bottom: world (the game state and its pure rules),
# platform (GLUT and X11 specifics), assets, sound (the sound device and the
# two looping sounds), render, input, shell (entry and frame loop). A folder may include its own headers and those of any folder
# below it; a new folder must be given its place here.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(world platform assets sound render input shell)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ ${layers[$i]} == "$1" ]]; then echo "$i"; return; fi
    done
    echo -1
}

faults=0
for file in src/*/*.h src/*/*.cpp; do
    folder=$(basename "$(dirname "$file")")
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
if ((faults > 0)); then
    echo "check-layers: $faults fault(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include under src/ points down or sideways"
