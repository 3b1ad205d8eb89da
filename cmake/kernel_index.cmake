# The kernel as the program runs it, timed on the program's own host and
# built for Linux and Windows alike, a benchmark run by hand (see
# bench/kernel/kernel_index.cpp and bench/windows/kernel_vs_linux.sh). It
# needs no benchmark library, so the Windows build has it too.
if((TARGET vorlandine_sdl OR TARGET vorlandine_win32) AND VORLANDINE_BENCH AND NOT VORLANDINE_SANITIZE)
  add_executable(bench_kernel_index bench/kernel/kernel_index.cpp)
  target_link_libraries(bench_kernel_index PRIVATE vorlandine_driver vorlandine_tree
                        $<IF:$<TARGET_EXISTS:vorlandine_win32>,vorlandine_win32,vorlandine_sdl>)
endif()
