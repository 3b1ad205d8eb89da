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

# A build with the results board makes two Debian packages from the install
# components (cmake/install.cmake): vorlandine, as a build without it makes
# it, and vorlandine-server. CPack would put the one summary above both
# descriptions: each description starts with its own instead.
if(TARGET vorlandine-server)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_VORLANDINE_PACKAGE_NAME vorlandine)
  set(CPACK_DEBIAN_VORLANDINE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)

  set(server_packaging ${PROJECT_SOURCE_DIR}/packaging/server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vorlandine-server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SOURCE vorlandine)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS postgresql)
  set(CPACK_DEBIAN_SERVER_DESCRIPTION "\
results board for VORLANdine CPU benchmark results
vorlandine-server keeps the result files that vorlandine-cli submits in a
database, after checking them against their schema and their own runs, and
shows them on web pages: processors ranked by their median VORLANdine index
beside the 19 reference processors, every result with its runs and the
program's own results screen, and comparisons of two results. It answers a
JSON API for the submissions and queries, and Prometheus metrics.

SQLite keeps the results on one machine; for a fleet, several server
processes share one PostgreSQL database behind a reverse proxy.

The package holds the server, its manual page and a hardened systemd unit,
which it does not start: systemctl enable --now vorlandine-server.")
  # The unit's bookkeeping on install, upgrade and removal, and the options
  # file in /etc as a configuration file that an upgrade never overwrites.
  set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
      ${server_packaging}/postinst ${server_packaging}/prerm ${server_packaging}/postrm ${server_packaging}/conffiles)
  set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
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
