# The manual pages, as build/man holds them with the version filled in:
# they render without warnings, and
# vorlandine-cli's page names the options its --help gives. They are
# checked on the native build only: the pages are the same for every build.
if(VORLANDINE_TESTS AND NOT CMAKE_CROSSCOMPILING)
  set(MAN_PAGES ${CMAKE_BINARY_DIR}/man/vorlandine.1 ${CMAKE_BINARY_DIR}/man/vorlandine-cli.1)
  add_test(NAME man.render COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_render.sh ${MAN_PAGES})
  set_tests_properties(man.render PROPERTIES LABELS man SKIP_RETURN_CODE 77)
  if(TARGET vorlandine-cli)
    add_test(NAME man.cli_options COMMAND bash ${PROJECT_SOURCE_DIR}/tests/man/test_cli_options.sh
             $<TARGET_FILE:vorlandine-cli> ${CMAKE_BINARY_DIR}/man/vorlandine-cli.1)
    set_tests_properties(man.cli_options PROPERTIES LABELS man)
  endif()
endif()
