#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests first, then
# the end-to-end tests that drive the real game under their own X servers, the
# Debian package's checks, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
# A build folder made by the play command has the tests switched off; switch
# them on again, and let ctest fail rather than pass when it finds none.
# Ninja for a new folder; an existing folder keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B build -DKELVARINE_TESTS=ON
cmake --build build
# The unit label also holds the layer and formatting checks (scripts/check-layers.sh,
# scripts/check-format.sh).
ctest --test-dir build --output-on-failure --no-tests=error -L unit -j2
ctest --test-dir build --output-on-failure --no-tests=error -L e2e
# The Debian package, built as the README says: lintian, the desktop validators,
# its file list, and the game started from the package unpacked elsewhere.
ctest --test-dir build --output-on-failure --no-tests=error -L package
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer: the unit
# tests, a smoke run of the game and a soak of random input (label sanitize).
cmake -S . -B build-asan -DKELVARINE_SANITIZE=ON -DKELVARINE_TESTS=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --no-tests=error -L unit -j2
ctest --test-dir build-asan --output-on-failure --no-tests=error -L sanitize
