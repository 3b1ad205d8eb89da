# The listing's typing timed in the real window, a benchmark run by hand
# under a display (see bench/window/listing_typing.cpp).
if(TARGET vorlandine_sdl AND VORLANDINE_BENCH AND NOT VORLANDINE_SANITIZE)
  add_executable(bench_listing_typing bench/window/listing_typing.cpp)
  target_link_libraries(bench_listing_typing PRIVATE vorlandine_sdl)
endif()
