# The listing's typing timed in the real window (SDL2's, or the native one
# on Windows), a benchmark run by hand under a display (see
# bench/window/listing_typing.cpp).
if((TARGET vorlandine_sdl OR TARGET vorlandine_win32) AND VORLANDINE_BENCH AND NOT VORLANDINE_SANITIZE)
  add_executable(bench_listing_typing bench/window/listing_typing.cpp)
  target_link_libraries(bench_listing_typing PRIVATE vorlandine_driver vorlandine_tree
                        $<IF:$<TARGET_EXISTS:vorlandine_win32>,vorlandine_win32,vorlandine_sdl>)
endif()
