#!/usr/bin/env bash
# run-pure-tests.sh [BUILD_DIR]: cross-builds for Windows the game's pure units with their unit tests
# (tests/windows/units, into BUILD_DIR/units; default build-windows/) and runs the tests under Wine in the
# private prefix BUILD_DIR/wine-prefix. Fails when a unit does not build, when a test program imports a MinGW
# runtime DLL, or when a test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
build=$out/units

for program in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver cmake ninja; do
  if ! command -v "$program" >/dev/null; then
    echo "$0: missing program $program (bash scripts/install-deps.sh windows installs it)" >&2
    exit 1
  fi
done
if [ ! -e /usr/src/googletest/CMakeLists.txt ]; then
  echo "$0: missing GoogleTest's sources in /usr/src/googletest (bash scripts/install-deps.sh windows installs them)" >&2
  exit 1
fi

start=$SECONDS
cmake -S "$here/units" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DKELVARINE_WINDOWS_DEPS="$out/deps" >/dev/null
cmake --build "$build"
echo "cross-build: $((SECONDS - start)) s"

source "$here/wine-prefix.sh"
useWinePrefix "$out/wine-prefix"
trap 'wineserver -k 2>/dev/null || true' EXIT

failed=()
for test in "$build"/test_*.exe; do
  name=$(basename "$test" .exe)
  imports=$(x86_64-w64-mingw32-objdump -p "$test" | awk '/DLL Name:/ {print $3}')
  if echo "$imports" | grep -qiE '^(libstdc\+\+-6|libgcc_s_seh-1|libwinpthread-1)\.dll$'; then
    echo "$name imports a MinGW runtime DLL: $(echo "$imports" | tr '\n' ' ')" >&2
    failed+=("$name")
    continue
  fi
  status=0
  # Console programs need no display; output is redirected, so Wine's console adds no escape codes.
  (cd "$build" && env -u DISPLAY wine "$test" >"$build/$name.log" 2>&1) || status=$?
  tr -d '\r' <"$build/$name.log" | grep -E '^\[  (PASSED|FAILED) ' || true
  if [ "$status" -ne 0 ]; then
    echo "$name: exit status $status (see $build/$name.log)" >&2
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "every pure-unit test passed under Wine"
