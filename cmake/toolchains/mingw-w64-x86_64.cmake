# Cross-building the Windows program on Debian with MinGW-w64 (x86-64, the
# posix-threads flavour, whose std::thread and std::mutex come from
# winpthreads; its long double has the 64-bit significand):
#   cmake -S . -B build/windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
# Programs built here run under Wine for the tests (tools/wine_run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORLANDINE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLANDINE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLANDINE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLANDINE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORLANDINE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything the compiler brings (libgcc, libstdc++, winpthreads) is linked
# in, so that an exe needs only the DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release exe carries no symbol table: a third of the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# ctest runs the built programs through Wine, in a Wine prefix of the build's
# own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine_run.sh)
