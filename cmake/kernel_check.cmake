# The kernel's divide check: every remainder of the measured work must be an
# unsigned 64-bit divide in the built code, whatever the compiler. It reads
# the disassembly of the measurement's library, so it runs on every build that has it;
# the kernel's object is named with the build's own object extension (.obj
# with MinGW).
if(VORLANDINE_TESTS)
  add_test(NAME kernel.divide_width
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_kernel_divide.sh $<TARGET_FILE:vorlandine_score>
                   prime_kernel.cpp${CMAKE_CXX_OUTPUT_EXTENSION})
  set_tests_properties(kernel.divide_width PROPERTIES LABELS kernel SKIP_RETURN_CODE 77)
endif()
