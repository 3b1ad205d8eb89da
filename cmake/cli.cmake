# vorlandine-cli: the measurement in a terminal. Everything but main() is a
# library, so that the tests drive the whole program in-process with a
# stand-in kernel.
if(NOT VORLANDINE_CLI)
  return()
endif()

# It stands on the measurement and the result files: no screen, no views,
# no driver.
vorlandine_layer(vorlandine_cli_lib
  SOURCES cli/machine.cpp cli/measurement.cpp cli/options.cpp cli/pinning.cpp cli/progress.cpp cli/ranking.cpp
          cli/report_csv.cpp cli/report_json.cpp cli/report_text.cpp cli/run_cli.cpp cli/session.cpp
          cli/statistics.cpp cli/terminal.cpp
          cli/report_comparison.cpp cli/result_commands.cpp cli/results_folder.cpp cli/saved_session.cpp
          cli/system_random.cpp cli/board_url.cpp cli/submit.cpp
          cli/add_chain_clock.cpp cli/cpuid_hypervisor.cpp cli/diagnostics.cpp cli/diagnostics_json.cpp
          cli/diagnostics_probe.cpp cli/linux_readings.cpp cli/processor_time.cpp cli/system_files.cpp
  HEADERS cli/machine.h cli/measurement.h cli/options.h cli/pinning.h cli/progress.h cli/ranking.h
          cli/report_csv.h cli/report_json.h cli/report_text.h cli/run_cli.h cli/session.h cli/statistics.h
          cli/platform.h cli/terminal.h
          cli/report_comparison.h cli/result_commands.h cli/results_folder.h cli/saved_session.h cli/system_random.h
          cli/board_url.h cli/http_client.h cli/submit.h
          cli/add_chain_clock.h cli/cpuid_hypervisor.h cli/diagnostics.h cli/diagnostics_json.h cli/diagnostics_probe.h
          cli/linux_readings.h cli/processor_time.h cli/system_files.h cli/windows_readings.h)
target_link_libraries(vorlandine_cli_lib PUBLIC vorlandine_measurement vorlandine_results)
# What Windows publishes of the diagnostics; the active power plan is
# powrprof's.
if(WIN32)
  target_sources(vorlandine_cli_lib PRIVATE cli/windows_readings.cpp)
  target_link_libraries(vorlandine_cli_lib PRIVATE powrprof)
endif()
vorlandine_host_headers(vorlandine_cli_lib CLI nlohmann)

# The HTTP client that submits results: WinHTTP on Windows (the system's
# certificates and proxy); elsewhere the HTTP library with OpenSSL. Debian's
# library is compiled, so its flags must come from its pkg-config file (or
# the class layout would not match); a cross build asks for the target
# architecture's file, which multiarch keeps beside the host's.
if(WIN32)
  target_sources(vorlandine_cli_lib PRIVATE cli/http_client_winhttp.cpp)
  target_link_libraries(vorlandine_cli_lib PRIVATE winhttp)
else()
  if(CMAKE_CROSSCOMPILING)
    set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig")
  endif()
  find_package(PkgConfig REQUIRED)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  # The client names a certificate's fault in OpenSSL's words.
  pkg_check_modules(CLI_LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
  target_sources(vorlandine_cli_lib PRIVATE cli/http_client_httplib.cpp)
  target_link_libraries(vorlandine_cli_lib PRIVATE PkgConfig::HTTPLIB PkgConfig::CLI_LIBCRYPTO)
endif()

# The diagnostics' cost beside the runs; out of the way of bench/*.cpp,
# which are the window program's benchmarks.
if(VORLANDINE_BENCH AND NOT VORLANDINE_SANITIZE AND NOT WIN32)
  add_executable(bench_diagnostics bench/cli/diagnostics.cpp)
  target_link_libraries(bench_diagnostics PRIVATE vorlandine_cli_lib benchmark::benchmark)
endif()

add_executable(vorlandine-cli cli/main.cpp)
target_link_libraries(vorlandine-cli PRIVATE vorlandine_cli_lib)
if(WIN32)
  # The exe's version resource.
  target_sources(vorlandine-cli PRIVATE cli/vorlandine-cli.rc)
  set_source_files_properties(cli/vorlandine-cli.rc PROPERTIES
    INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR};${CMAKE_BINARY_DIR}/version_info"
    OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/screen/win32/version_resource.rc;${CMAKE_BINARY_DIR}/version_info/version_info.h")
endif()

if(VORLANDINE_TESTS)
  file(GLOB CLI_TEST_SOURCES CONFIGURE_DEPENDS tests/cli/*_test.cpp)
  add_executable(cli_tests ${CLI_TEST_SOURCES})
  target_link_libraries(cli_tests PRIVATE vorlandine_cli_lib vorlandine_tree GTest::gtest GTest::gtest_main)
  target_compile_definitions(cli_tests PRIVATE
    VORLANDINE_DIAGNOSTICS_FIXTURES="${PROJECT_SOURCE_DIR}/tests/cli/fixtures/diagnostics")
  vorlandine_test_binary(cli_tests)

  # The program as a user starts it: real kernels, real processes, exit
  # codes and streams. Each script runs the program it is given in
  # VORLANDINE_CLI; in a cross build through the toolchain's emulator (Wine
  # for the Windows build, qemu-user for the ARM64 one).
  set(CLI_LAUNCHER "${CMAKE_CROSSCOMPILING_EMULATOR}")
  # A cross build leaves a result of its own for the native build's tests
  # to import: a real result from another build, another extended format.
  set(VORLANDINE_FOREIGN_RESULTS
      "${PROJECT_SOURCE_DIR}/build/arm64/cli-e2e-result.json ${PROJECT_SOURCE_DIR}/build/windows/cli-e2e-result.json"
      CACHE STRING "Result files of other builds (space-separated) that the native CLI tests import when they exist")
  set(CLI_TEST_RESULTS "VORLANDINE_FOREIGN_RESULTS=${VORLANDINE_FOREIGN_RESULTS}")
  if(CMAKE_CROSSCOMPILING)
    set(CLI_TEST_RESULTS "VORLANDINE_RESULT_OUT=${CMAKE_BINARY_DIR}/cli-e2e-result.json")
  endif()
  # The results board that the CLI submits to in test_submit_board.sh: this
  # build's own when it makes one, else a native build's (a cross build,
  # whose CLI runs under its emulator, makes none; the test skips without).
  set(VORLANDINE_SERVER_PROGRAM "${PROJECT_SOURCE_DIR}/build/gcc/vorlandine-server"
      CACHE FILEPATH "A vorlandine-server of a native build, for the CLI's submission tests when this build has none")
  if(VORLANDINE_SERVER)
    set(CLI_BOARD_SERVER "$<TARGET_FILE:vorlandine-server>")
  else()
    set(CLI_BOARD_SERVER "${VORLANDINE_SERVER_PROGRAM}")
  endif()
  file(GLOB CLI_E2E_TESTS CONFIGURE_DEPENDS tests/cli/test_*.sh)
  foreach(script ${CLI_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME cli.${name} COMMAND bash ${script})
    set_tests_properties(cli.${name} PROPERTIES LABELS cli RUN_SERIAL TRUE TIMEOUT 300 SKIP_RETURN_CODE 77
      ENVIRONMENT "VORLANDINE_CLI=$<TARGET_FILE:vorlandine-cli>;VORLANDINE_CLI_LAUNCHER=${CLI_LAUNCHER};VORLANDINE_VERSION=${PROJECT_VERSION};${CLI_TEST_RESULTS};VORLANDINE_SERVER=${CLI_BOARD_SERVER}")
  endforeach()
endif()
