# The kernel's divide check: every remainder of the measured work must be an
# unsigned 64-bit divide in the built code, whatever the compiler. It reads
# the disassembly of the measurement's library, so it runs on every build that has it;
# the kernel's object is named with the build's own object extension (.obj
# with MinGW). A cross build's objects are read by its own binutils; a native
# build's by the host's GNU objdump, whose listing the check knows (a Clang
# build's CMAKE_OBJDUMP is llvm-objdump, which lists them in another form).
if(VORLANDINE_TESTS)
  set(KERNEL_CHECK_ENVIRONMENT "")
  if(CMAKE_CROSSCOMPILING)
    set(KERNEL_CHECK_ENVIRONMENT "OBJDUMP=${CMAKE_OBJDUMP}")
  endif()
  add_test(NAME kernel.divide_width
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_kernel_divide.sh $<TARGET_FILE:vorlandine_measurement>
                   prime_kernel.cpp${CMAKE_CXX_OUTPUT_EXTENSION})
  set_tests_properties(kernel.divide_width PROPERTIES LABELS kernel SKIP_RETURN_CODE 77
    ENVIRONMENT "${KERNEL_CHECK_ENVIRONMENT}")

  # The check catches a kernel built wrong: an object of a 32-bit and a
  # signed divide, compiled by this build's compiler, fails it with both
  # named and the unsigned 64-bit divide missed.
  add_library(kernel_divide_faults OBJECT tests/kernel/narrow_divides.cpp)
  add_test(NAME kernel.divide_width_catches_faults
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_kernel_divide.sh $<TARGET_OBJECTS:kernel_divide_faults>
                   narrow_divides.cpp${CMAKE_CXX_OUTPUT_EXTENSION})
  set_tests_properties(kernel.divide_width_catches_faults PROPERTIES LABELS kernel SKIP_RETURN_CODE 77
    ENVIRONMENT "${KERNEL_CHECK_ENVIRONMENT}"
    PASS_REGULAR_EXPRESSION "other than the unsigned 64-bit one:\n.*narrowRemainder.*\n.*signedRemainder.*\nFAIL: the kernel holds no unsigned 64-bit divide")
endif()
