# Stops with a message naming the file when the version at the top of the changelog
# or the newest AppStream release is not KELVARINE_VERSION (the project's version in
# CMakeLists.txt). Read by CPack before it packages (cpack-options.cmake), and
# runnable alone:
#   cmake -DKELVARINE_VERSION=1.0.0 -DKELVARINE_CHANGELOG=packaging/changelog
#         -DKELVARINE_METAINFO=packaging/kelvarine.metainfo.xml -P packaging/check-versions.cmake
foreach(_var KELVARINE_VERSION KELVARINE_CHANGELOG KELVARINE_METAINFO)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "check-versions.cmake needs ${_var}")
  endif()
endforeach()

# The changelog's first entry: "kelvarine (VERSION) unstable; urgency=medium".
file(STRINGS "${KELVARINE_CHANGELOG}" _first LIMIT_COUNT 1)
if(_first MATCHES "^kelvarine \\(([^)]+)\\)")
  set(_changelog_version "${CMAKE_MATCH_1}")
else()
  set(_changelog_version "(none: the first line is not \"kelvarine (VERSION) ...\")")
endif()
# The newest release comes first in AppStream's <releases>.
file(READ "${KELVARINE_METAINFO}" _metainfo)
set(_metainfo_version "(none: the first <release> has no version)")
if(_metainfo MATCHES "<release[ \t\r\n][^>]*>")
  if(CMAKE_MATCH_0 MATCHES "[ \t\r\n]version=\"([^\"]+)\"")
    set(_metainfo_version "${CMAKE_MATCH_1}")
  endif()
endif()

set(_wrong "")
if(NOT _changelog_version STREQUAL KELVARINE_VERSION)
  string(APPEND _wrong "\n  ${KELVARINE_CHANGELOG}: ${_changelog_version} (add an entry for ${KELVARINE_VERSION} at the top)")
endif()
if(NOT _metainfo_version STREQUAL KELVARINE_VERSION)
  string(APPEND _wrong "\n  ${KELVARINE_METAINFO}: ${_metainfo_version} (add <release version=\"${KELVARINE_VERSION}\" date=\"YYYY-MM-DD\"/> first in <releases>)")
endif()
if(_wrong)
  message(FATAL_ERROR "The version is ${KELVARINE_VERSION} in CMakeLists.txt, but${_wrong}\n"
                      "Give every place the same version before building the package.")
endif()
