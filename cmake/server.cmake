# vorlandine-server, the results board: API v1, the request log, metrics,
# tokens and the rate limit in a library that a test drives without a
# socket (BoardApp), the HTTP library's server around it, and the program.
# It stands on the storage, the pages (when they are built), the result
# files and the measurement; nothing of the windows.
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()

find_package(PkgConfig REQUIRED)
# Debian's cpp-httplib is a compiled library: its flags say how it was
# built, or the classes' layout would not match.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)

vorlandine_layer(vorlandine_server_lib
  SOURCES server/api.cpp server/board_app.cpp server/http_server.cpp server/metrics.cpp server/rate_limit.cpp
          server/request_log.cpp server/server_options.cpp server/submission.cpp server/tokens.cpp
  HEADERS server/api.h server/board_app.h server/http_message.h server/http_server.h server/metrics.h
          server/rate_limit.h server/request_log.h server/server_options.h server/submission.h server/tokens.h)
target_link_libraries(vorlandine_server_lib
  PUBLIC vorlandine_server_storage vorlandine_results
  PRIVATE PkgConfig::HTTPLIB OpenSSL::Crypto)
# CLI11 and nlohmann's headers are under /usr/include, as for the CLI.

add_executable(vorlandine-server server/main.cpp)
target_link_libraries(vorlandine-server PRIVATE vorlandine_server_lib)
if(TARGET vorlandine_server_pages)
  target_link_libraries(vorlandine-server PRIVATE vorlandine_server_pages)
  target_compile_definitions(vorlandine-server PRIVATE VORLANDINE_BOARD_PAGES)
endif()
# The server is a Debian package of its own: the packager installs this
# component alone.
install(TARGETS vorlandine-server RUNTIME DESTINATION bin COMPONENT server)

if(VORLANDINE_TESTS)
  add_executable(server_tests tests/server/api_test.cpp)
  target_link_libraries(server_tests PRIVATE vorlandine_server_lib vorlandine_tree GTest::gtest GTest::gtest_main)
  target_compile_definitions(server_tests PRIVATE
    VORLANDINE_SERVER_FIXTURES="${PROJECT_SOURCE_DIR}/tests/server/fixtures")
  vorlandine_test_binary(server_tests)

  # The program as an operator runs it: real processes on 127.0.0.1 and
  # free ports, real HTTP.
  file(GLOB SERVER_PROCESS_TESTS CONFIGURE_DEPENDS tests/server/test_server_*.sh)
  foreach(script ${SERVER_PROCESS_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME server.${name} COMMAND bash ${script})
    set_tests_properties(server.${name} PROPERTIES LABELS server RUN_SERIAL TRUE TIMEOUT 900 SKIP_RETURN_CODE 77
      ENVIRONMENT "VORLANDINE_SERVER=$<TARGET_FILE:vorlandine-server>")
  endforeach()
endif()
