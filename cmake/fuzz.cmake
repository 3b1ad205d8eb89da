# The libFuzzer targets: every fuzz/*_fuzz.cpp becomes fuzz_<name>, linked
# with the core library. The core is compiled with coverage feedback for the
# fuzzer and under AddressSanitizer and UndefinedBehaviorSanitizer, so that a
# memory fault or undefined behaviour inside the screen or the numbers ends the
# run as a finding. tools/fuzz.sh builds and runs them.
if(VORLANDINE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VORLANDINE_FUZZ needs Clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(VORLANDINE_SANITIZE MATCHES "thread|memory")
    message(FATAL_ERROR "VORLANDINE_FUZZ runs under address,undefined; drop VORLANDINE_SANITIZE=${VORLANDINE_SANITIZE}")
  endif()
  set(fuzz_sanitizers address,undefined)
  set(fuzz_flags -fno-omit-frame-pointer -fno-sanitize-recover=all)
  foreach(library vorlandine_measurement vorlandine_screen vorlandine_views vorlandine_driver)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link,${fuzz_sanitizers} ${fuzz_flags})
  endforeach()

  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(source ${FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,${fuzz_sanitizers} ${fuzz_flags})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,${fuzz_sanitizers})
    target_link_libraries(fuzz_${name} PRIVATE vorlandine_driver vorlandine_tree)
  endforeach()
endif()
