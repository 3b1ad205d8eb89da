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
  target_link_libraries(e2e_window_probe PRIVATE vorlandine_driver vorlandine_win32 vorlandine_tree)

  vorlandine_e2e_tests(tests/e2e/windows e2e.windows "VORLANDINE_BIN=$<TARGET_FILE:vorlandine>"
                       "VORLANDINE_BUILD=${CMAKE_BINARY_DIR}" "VORLANDINE_LINUX_BUILD=${VORLANDINE_LINUX_BUILD}")
endif()
