# The results board's pages: HTML, SVG charts and the window program's
# results screen as a PNG, drawn by the views on the headless screen. They
# stand on the measurement, the result files and the views, nothing of the
# windows and not the window program's driver.
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()

find_package(PNG REQUIRED)

# The pages' stylesheet is built into the program from the file itself.
vorlandine_embedded_text(server/board.css server/board_pages.h boardStylesheet
                         ${CMAKE_BINARY_DIR}/generated/board_stylesheet.cpp)

vorlandine_layer(vorlandine_server_pages
  SOURCES server/board_charts.cpp server/board_pages.cpp server/html.cpp server/png_image.cpp
          server/results_screen.cpp ${CMAKE_BINARY_DIR}/generated/board_stylesheet.cpp
  HEADERS server/board_charts.h server/board_pages.h server/html.h server/http_message.h server/png_image.h
          server/results_screen.h)
target_link_libraries(vorlandine_server_pages PUBLIC vorlandine_views vorlandine_results PRIVATE PNG::PNG)
if(TARGET vorlandine_server_storage)
  target_link_libraries(vorlandine_server_pages PUBLIC vorlandine_server_storage)
else()
  # Until the storage is built, the interface alone.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/vorlandine_server_pages/server/storage.h
       CONTENT "#include \"${PROJECT_SOURCE_DIR}/server/storage.h\"\n")
endif()

if(VORLANDINE_TESTS)
  # The picture is proved against the window program's own driver, which
  # only the test links.
  add_executable(server_pages_tests tests/server/pages_test.cpp tests/server/results_screen_test.cpp)
  target_link_libraries(server_pages_tests PRIVATE vorlandine_server_pages vorlandine_driver vorlandine_tree PNG::PNG
                        GTest::gtest GTest::gtest_main)
  vorlandine_test_binary(server_pages_tests)
endif()

# The board as its readers see it: a real browser on a real server, and the
# served picture against the real window's screen. The server is defined
# after this file (cmake/server.cmake), so the tests are added once every
# piece is in, and only where it is built.
function(vorlandine_board_page_tests)
  if(NOT VORLANDINE_TESTS OR NOT TARGET vorlandine-server)
    return()
  endif()
  set(board_environment "VORLANDINE_SERVER=$<TARGET_FILE:vorlandine-server>")
  if(TARGET vorlandine-cli)
    list(APPEND board_environment "VORLANDINE_CLI=$<TARGET_FILE:vorlandine-cli>")
  endif()
  add_test(NAME server.test_browser COMMAND bash ${PROJECT_SOURCE_DIR}/tests/server/test_browser.sh)
  set_tests_properties(server.test_browser PROPERTIES LABELS server RUN_SERIAL TRUE TIMEOUT 300
    SKIP_RETURN_CODE 77 ENVIRONMENT "${board_environment}")
  if(TARGET vorlandine AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME server.test_board_picture COMMAND bash ${PROJECT_SOURCE_DIR}/tests/server/test_board_picture.sh)
    set_tests_properties(server.test_board_picture PROPERTIES LABELS "server;e2e" RUN_SERIAL TRUE TIMEOUT 600
      SKIP_RETURN_CODE 77
      ENVIRONMENT "${board_environment};VORLANDINE_BIN=$<TARGET_FILE:vorlandine>;VORLANDINE_BUILD=${CMAKE_BINARY_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL vorlandine_board_page_tests)
