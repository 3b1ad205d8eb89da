# The packages, made by cpack in a release build (tools/package.sh): from a
# Linux build a Debian package for the target's architecture, from the
# Windows build a zip. Both hold what cmake/install.cmake installs.
set(CPACK_PACKAGE_NAME vorlandine)
set(CPACK_PACKAGE_VENDOR "The VORLANdine developers")
set(CPACK_PACKAGE_CONTACT "The VORLANdine developers <maintainers@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/vorlandine/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CPU benchmark that times a fixed count of primes")
set(CPACK_PACKAGE_DESCRIPTION "\
VORLANdine times one fixed piece of integer work, counting the first
million primes by a two-phase trial division, and turns the time into the
VORLANdine index: 500 for one second, inversely proportional to the time.
It ranks the index in a bar chart against 19 reference processors, in a
1024 x 600 window drawn through an 8 x 8-cell text grid, in Spanish and
English.

vorlandine-cli runs the same measurement in a terminal, with repeated runs,
statistics, several threads and JSON or CSV reports.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The architecture is the target's, which a cross build does not share
  # with the machine that builds it; cpack would take the machine's.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -t ${target_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()

# The Debian changelog and the AppStream metadata begin with the release
# they describe: it must be this one.
function(vorlandine_check_latest_release paper pattern)
  file(READ ${PROJECT_SOURCE_DIR}/${paper} text)
  string(REGEX MATCH "${pattern}" found "${text}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${paper}: the latest release is '${CMAKE_MATCH_1}', the project's version "
                        "${PROJECT_VERSION}: add an entry for it")
  endif()
endfunction()
vorlandine_check_latest_release(packaging/changelog "^vorlandine \\(([^)]+)\\)")
vorlandine_check_latest_release(packaging/org.example.vorlandine.metainfo.xml "<release version=\"([^\"]+)\"")

include(CPack)
