# The results board's page is in section 8 (a system daemon); build/man holds
# it with the version filled in, as the programs' pages.
if(TARGET vorlandine-server)
  configure_file(man/vorlandine-server.8 ${CMAKE_BINARY_DIR}/man/vorlandine-server.8 @ONLY)
endif()

# The manual pages, as build/man holds them with the version filled in:
# they render without warnings, and
# the programs' pages name the options their --help gives. They are
# checked on the native build only: the pages are the same for every build.
if(VORLANDINE_TESTS AND NOT CMAKE_CROSSCOMPILING)
  set(MAN_PAGES ${CMAKE_BINARY_DIR}/man/vorlandine.1 ${CMAKE_BINARY_DIR}/man/vorlandine-cli.1)
  if(TARGET vorlandine-server)
    list(APPEND MAN_PAGES ${CMAKE_BINARY_DIR}/man/vorlandine-server.8)
  endif()
  add_test(NAME man.render COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_render.sh ${MAN_PAGES})
  set_tests_properties(man.render PROPERTIES LABELS man SKIP_RETURN_CODE 77)
  if(TARGET vorlandine-cli)
    add_test(NAME man.cli_options COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_cli_options.sh
             $<TARGET_FILE:vorlandine-cli> ${CMAKE_BINARY_DIR}/man/vorlandine-cli.1)
    set_tests_properties(man.cli_options PROPERTIES LABELS man)
  endif()
  # The results board's page: its options and command are those of its
  # --help, and its API routes those of the README, each answered by the
  # real server (on 127.0.0.1 and a free port).
  if(TARGET vorlandine-server)
    add_test(NAME man.server_options COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_cli_options.sh
             $<TARGET_FILE:vorlandine-server> ${CMAKE_BINARY_DIR}/man/vorlandine-server.8)
    add_test(NAME man.server_api COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_server_api.sh
             $<TARGET_FILE:vorlandine-server> ${CMAKE_BINARY_DIR}/man/vorlandine-server.8 ${PROJECT_SOURCE_DIR}/README.md)
    set_tests_properties(man.server_options man.server_api PROPERTIES LABELS man)
  endif()
endif()
