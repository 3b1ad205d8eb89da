# Cross-building the Linux programs for ARM64 on Debian, with Debian's cross
# compiler and the arm64 libraries of its multiarch packages (libsdl2-dev:arm64
# and what it brings, under /usr/lib/aarch64-linux-gnu): the presets arm64
# and arm64-release, or by hand
#   cmake -S . -B build/arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake -DVORLANDINE_BENCH=OFF
# (the benchmarks would need Google Benchmark's arm64 package). Programs built
# here run under qemu-user for the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VORLANDINE_ARM64_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VORLANDINE_ARM64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VORLANDINE_ARM64_TRIPLET}-g++)

# Multiarch keeps the arm64 libraries beside the host's, each architecture in
# its own folder under the one root: with the architecture named, libraries
# and CMake packages are looked for in /usr/lib/aarch64-linux-gnu, never in the
# host's x86_64-linux-gnu. The headers are shared by both.
set(CMAKE_LIBRARY_ARCHITECTURE ${VORLANDINE_ARM64_TRIPLET})

# ctest runs the built programs through QEMU's user mode. The arm64 loader
# and C library come from the multiarch packages, at the paths an arm64
# program asks for, so dynamically linked programs need no -L root.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
