# End-to-end tests of the ARM64 program: every tests/e2e/arm64/test_*.sh runs
# it under qemu-user on its own Xvfb. The x86-64 program that shows the
# pictures it must show comes from a Linux build of this tree; without it the
# tests skip.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64" AND TARGET vorlandine AND VORLANDINE_TESTS)
  set(VORLANDINE_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build/gcc CACHE PATH
      "An x86-64 Linux build of this tree, for the pictures of the ARM64 end-to-end tests")
  vorlandine_e2e_tests(tests/e2e/arm64 e2e.arm64 "VORLANDINE_BIN=$<TARGET_FILE:vorlandine>"
                       "VORLANDINE_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                       "VORLANDINE_LINUX_BUILD=${VORLANDINE_LINUX_BUILD}")
endif()
