# Helpers of the end-to-end tests: the close request a window manager sends,
# a stand-in program that shows known colours and echoes its keys, and a
# launcher that starts a program with an empty argv.
if(TARGET vorlandine_sdl AND VORLANDINE_TESTS)
  find_package(X11 REQUIRED)
  add_executable(e2e_send_close tests/e2e/tools/send_close.cpp)
  target_link_libraries(e2e_send_close PRIVATE X11::X11)
  add_executable(e2e_window_probe tests/e2e/tools/window_probe.cpp)
  target_link_libraries(e2e_window_probe PRIVATE vorlandine_driver vorlandine_sdl vorlandine_tree)
  add_executable(e2e_exec_without_arguments tests/e2e/tools/exec_without_arguments.cpp)
endif()
