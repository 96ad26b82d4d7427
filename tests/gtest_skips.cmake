# A gtest case that calls GTEST_SKIP shows in ctest as skipped, never as passed.
# gtest_discover_tests marks its cases so by itself (CMake's GoogleTest module sets
# SKIP_REGULAR_EXPRESSION on each); a test added with add_test that runs a gtest
# program gets the same mark here:
#   kelvarine_mark_gtest_skips(TEST...)
# scripts/test.sh then lists every skipped test, and fails under CI=true.
set(KELVARINE_GTEST_SKIPPED [=[\[  SKIPPED \]]=])

function(kelvarine_mark_gtest_skips)
  set_tests_properties(${ARGN} PROPERTIES SKIP_REGULAR_EXPRESSION "${KELVARINE_GTEST_SKIPPED}")
endfunction()
