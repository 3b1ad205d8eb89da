# End-to-end tests of the Windows program: every tests/e2e/windows/test_*.sh
# runs the exe under Wine on its own Xvfb. The X11 helpers they need beside
# the exe (the close request a window manager sends, the Linux program to
# compare pictures with) come from a Linux build of this tree; without it the
# tests skip. They share Wine prefixes under this build folder, so they run
# one at a time.
if(WIN32 AND TARGET vorlandine AND VORLANDINE_TESTS)
  set(VORLANDINE_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build/gcc CACHE PATH
      "A Linux build of this tree, for the X11 helpers of the Windows end-to-end tests")

  add_executable(e2e_window_probe WIN32 tests/e2e/tools/window_probe.cpp)
  target_link_libraries(e2e_window_probe PRIVATE vorlandine_win32)

  file(GLOB WINDOWS_E2E_TESTS CONFIGURE_DEPENDS tests/e2e/windows/test_*.sh)
  foreach(script ${WINDOWS_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME e2e.windows.${name} COMMAND bash ${script})
    set_tests_properties(e2e.windows.${name} PROPERTIES LABELS e2e RUN_SERIAL TRUE TIMEOUT 600 SKIP_RETURN_CODE 77
      ENVIRONMENT "VORLANDINE_BIN=$<TARGET_FILE:vorlandine>;VORLANDINE_BUILD=${CMAKE_BINARY_DIR};VORLANDINE_LINUX_BUILD=${VORLANDINE_LINUX_BUILD}")
  endforeach()
endif()
