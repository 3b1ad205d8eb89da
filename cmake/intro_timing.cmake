# The intro timed in the real window (SDL2's, or the native one on Windows),
# a benchmark run by hand under a display (see bench/window/intro_timing.cpp).
if((TARGET vorlandine_sdl OR TARGET vorlandine_win32) AND VORLANDINE_BENCH AND NOT VORLANDINE_SANITIZE)
  add_executable(bench_intro_timing bench/window/intro_timing.cpp)
  target_link_libraries(bench_intro_timing PRIVATE vorlandine_driver vorlandine_tree
                        $<IF:$<TARGET_EXISTS:vorlandine_win32>,vorlandine_win32,vorlandine_sdl>)
endif()
if(VORLANDINE_PROGRAM AND VORLANDINE_BENCH AND UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  add_executable(bench_pixel_watch bench/window/pixel_watch.cpp)
  target_link_libraries(bench_pixel_watch PRIVATE X11::X11)
endif()
