#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its asset folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
# Ninja for a new folder; an existing folder keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
# A new folder is made without the tests, whose packages only the test command
# installs; an existing folder keeps its setting.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DKELVARINE_TESTS=OFF)
cmake -S . -B build "${tests[@]}"
# Only the game and its assets: the tests are built by the test command.
cmake --build build --target kelvarine assets
cd build/assets
exec ../kelvarine "$@"
