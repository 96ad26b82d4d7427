# The pure units' unit tests, by test program, and the game's version: one list for the Linux build's tests
# (tests/<layer>/CMakeLists.txt) and for the Windows cross-build's (tests/windows/units, run under Wine).
#
# A file listed here includes only pure units (src/world, the *_rules units) and GoogleTest. Run on Linux only:
# world/test_world_start.cpp (it includes the render, input and shell layers), platform/test_display_rules.cpp
# (its error numbers come from <xcb/xcb.h>, which MinGW lacks), assets/test_LoadTGA.cpp (mkdtemp and pipe(),
# POSIX only).
set(kelvarinePureTestsWorld
  ${CMAKE_CURRENT_LIST_DIR}/world/test_Vector3D.cpp ${CMAKE_CURRENT_LIST_DIR}/world/test_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/test_sound_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/world/test_pointer_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/test_desktop_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/world/test_verb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/test_window.cpp ${CMAKE_CURRENT_LIST_DIR}/world/test_sphere.cpp)
set(kelvarinePureTestsPlatform
  ${CMAKE_CURRENT_LIST_DIR}/platform/test_screen_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/platform/test_layout_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/test_notice_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/platform/test_windows_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/test_fixed_function_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/test_selection_rules.cpp)
set(kelvarinePureTestsDeviceWatch ${CMAKE_CURRENT_LIST_DIR}/sound/test_device_watch_rules.cpp)
set(kelvarinePureTestsShell ${CMAKE_CURRENT_LIST_DIR}/shell/test_command_line_rules.cpp)

# The version is set once, in the project() line of the top CMakeLists.txt: the game's own build has it from there
# as kelvarine_VERSION; a build of its own (the Windows units') reads that line.
if(NOT DEFINED kelvarine_VERSION)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt kelvarineProjectLine
    REGEX "^project\\(kelvarine VERSION [0-9.]+")
  string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" kelvarine_VERSION "${kelvarineProjectLine}")
  if(NOT kelvarine_VERSION MATCHES "^[0-9.]+$")
    message(FATAL_ERROR "no project version in ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt")
  endif()
endif()
