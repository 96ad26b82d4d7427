#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its asset folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
# Ninja for a new folder; an existing folder keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B build
# Only the game and its assets: the tests are built by the test command.
cmake --build build --target kelvarine assets
cd build/assets
exec ../kelvarine "$@"
