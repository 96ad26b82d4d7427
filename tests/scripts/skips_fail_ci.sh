#!/usr/bin/env bash
# Runs the real scripts/test.sh on a fixture project whose tests skip the way an
# environment that cannot be brought up does: ctest must show them as skipped, and
# test.sh must list them, failing under CI=true and passing otherwise.
# Usage: skips_fail_ci.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tree=$(mktemp -d /tmp/kelvarine-skips-XXXXXX)
trap 'rm -rf "$tree"' EXIT
fail() {
  echo "FAIL: $*"
  # The fixture's own output, with gtest's skip marks defused so that this test's
  # log is not taken for a skip itself.
  sed 's/\[  SKIPPED \]/[ (skipped) ]/' "$tree/run.log"
  exit 1
}

mkdir -p "$tree/scripts"
cp "$source_dir/scripts/test.sh" "$tree/scripts/"
# Installing, the Windows build and its pure tests under Wine, and the browser build are not this fixture's
# concern.
mkdir -p "$tree/tests/windows"
for stub in scripts/install-deps.sh scripts/package-windows.sh tests/windows/run-pure-tests.sh scripts/package-web.sh; do
  printf '#!/usr/bin/env bash\nexit 0\n' >"$tree/$stub"
done
cat >"$tree/environments.cpp" <<'CPP'
#include <gtest/gtest.h>
TEST(Desktop, ComesUp) { EXPECT_EQ(2, 1 + 1); }
TEST(Desktop, CannotBeBroughtUp) { GTEST_SKIP() << "its programs are missing"; }
CPP
# The labels test.sh runs, in the build folders it makes; the e2e label holds the
# three ways a gtest skip reaches ctest.
cat >"$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(skip_fixture CXX)
option(KELVARINE_SANITIZE "" OFF)
option(KELVARINE_TESTS "" ON)
enable_testing()
include($source_dir/tests/gtest_skips.cmake)
add_test(NAME Unit.Passes COMMAND true)
set_tests_properties(Unit.Passes PROPERTIES LABELS "unit;sanitize")
if(KELVARINE_SANITIZE)
  return()
endif()
add_test(NAME Package.Passes COMMAND true)
set_tests_properties(Package.Passes PROPERTIES LABELS package)
add_test(NAME Windows.Passes COMMAND true)
set_tests_properties(Windows.Passes PROPERTIES LABELS windows)
add_test(NAME Web.Passes COMMAND true)
set_tests_properties(Web.Passes PROPERTIES LABELS web)
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(environments environments.cpp)
target_link_libraries(environments GTest::gtest_main)
# Each case a test of its own.
gtest_discover_tests(environments PROPERTIES LABELS e2e)
# One case run by add_test, marked.
add_test(NAME Driver.CannotBeBroughtUp COMMAND environments --gtest_filter=Desktop.CannotBeBroughtUp)
kelvarine_mark_gtest_skips(Driver.CannotBeBroughtUp)
# Both cases in one test, unmarked: ctest calls it passed.
add_test(NAME Driver.All COMMAND environments)
set_tests_properties(Driver.CannotBeBroughtUp Driver.All PROPERTIES LABELS e2e)
CMAKE

cd "$tree"
# Under CI: the skipped cases are shown as such, every skip is listed, the run fails.
if CI=true bash scripts/test.sh >run.log 2>&1; then
  fail "test.sh passed under CI=true with skipped tests"
fi
for shown in 'Desktop.CannotBeBroughtUp \.*\*\*\*Skipped' 'Driver.CannotBeBroughtUp \.*\*\*\*Skipped' \
  'Desktop.ComesUp \.* *Passed'; do
  grep -Eq "$shown" run.log || fail "ctest did not show: $shown"
done
grep -q '^test.sh: 3 skipped:$' run.log || fail "test.sh did not count the three skips"
for listed in "build -L e2e: Desktop.CannotBeBroughtUp" "build -L e2e: Driver.CannotBeBroughtUp" \
  "build -L e2e: Driver.All"; do
  grep -qxF "  $listed" run.log || fail "test.sh did not list: $listed"
done
grep -q '^test.sh: under CI every test must run' run.log || fail "no reason given for the failure"

# Outside CI the same skips are listed, and the run passes.
CI=false bash scripts/test.sh >run.log 2>&1 || fail "test.sh failed outside CI"
grep -q '^test.sh: 3 skipped:$' run.log || fail "test.sh did not list the skips outside CI"
echo "test.sh shows and lists skipped tests, and fails under CI=true"
