#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests first, then
# the end-to-end tests that drive the real game under their own X servers, the
# Debian package's checks, the sanitizer build, then the Windows build under Wine and the browser build in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
# Every skipped test is listed at the end: ctest marks a gtest case that called
# GTEST_SKIP as skipped (tests/gtest_skips.cmake), and a test that runs several
# gtest cases shows a skipped one in its output (ctest's LastTest.log). Under
# CI=true a skip fails the run, so an environment of the matrix that could not be
# brought up never hides behind a green run.
skipped=()
output=$(mktemp)
trap 'rm -f "$output"' EXIT
run_tests() {
  local dir=$1 label=$2 name
  shift 2
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -L "$label" "$@" | tee "$output"
  while IFS= read -r name; do
    skipped+=("$dir -L $label: $name")
  done < <({
    sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (Skipped)$/\1/p' "$output"
    if [ -f "$dir/Testing/Temporary/LastTest.log" ]; then
      awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; next }
           /^\[  SKIPPED \] / && name != "" { print name }' "$dir/Testing/Temporary/LastTest.log"
    fi
  } | awk '!seen[$0]++')
}
# A build folder made by the play command has the tests switched off; switch
# them on again, and let ctest fail rather than pass when it finds none.
# Ninja for a new folder; an existing folder keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B build -DKELVARINE_TESTS=ON
cmake --build build
# The unit label also holds the layer and formatting checks (scripts/check-layers.sh,
# scripts/check-format.sh).
run_tests build unit -j2
# The end-to-end tests on several monitors run Xorg on a dummy driver that switches modes as
# kernel-modesetting drivers do, built once from Debian's source package into the build folder
# (a tree without its build script, as tests/scripts' fixture, has no such tests), and again
# when its script or a patch has changed since.
kmslike=build/xorg-kmslike/modules/drivers/dummykms_drv.so
if [ -f tests/e2e/xorg-kmslike/build.sh ] &&
  { [ ! -f "$kmslike" ] || [ -n "$(find tests/e2e/xorg-kmslike -type f -newer "$kmslike")" ]; }; then
  bash tests/e2e/xorg-kmslike/build.sh build/xorg-kmslike
fi
run_tests build e2e
# The Debian package, built as the README says: lintian, the desktop validators,
# its file list, and the game started from the package unpacked elsewhere.
run_tests build package
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer: the unit
# tests, a smoke run of the game and a soak of random input (label sanitize).
cmake -S . -B build-asan -DKELVARINE_SANITIZE=ON -DKELVARINE_TESTS=ON
cmake --build build-asan
run_tests build-asan unit -j2
run_tests build-asan sanitize
# The same game for Windows: cross-built with its libraries, zip and installer (the libraries are kept in
# build-windows/ between runs), the pure units' tests run under Wine, then the Windows game, its zip and its
# installer end to end under Wine (label windows).
bash scripts/package-windows.sh
bash tests/windows/run-pure-tests.sh
run_tests build windows
# The same game in a browser tab: built with emscripten into its zip (build-web/), then the zip's page played in
# headless Chromium beside the Linux game (label web).
bash scripts/package-web.sh
run_tests build web

if [ ${#skipped[@]} -gt 0 ]; then
  echo "test.sh: ${#skipped[@]} skipped:"
  printf '  %s\n' "${skipped[@]}"
  if [ "${CI:-}" = true ]; then
    echo "test.sh: under CI every test must run; bring up what the skipped tests name (see their output)" >&2
    exit 1
  fi
fi
