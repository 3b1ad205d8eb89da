# The results board's pages: HTML, SVG charts and the window program's
# results screen as a PNG, drawn by the views on the headless screen. They
# stand on the measurement, the result files and the views, nothing of the
# windows and not the window program's driver.
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()

find_package(PNG REQUIRED)

vorlandine_layer(vorlandine_server_pages
  SOURCES server/board_pages.cpp server/png_image.cpp server/results_screen.cpp
  HEADERS server/board_pages.h server/http_message.h server/png_image.h server/results_screen.h)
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
  add_executable(server_pages_tests tests/server/results_screen_test.cpp)
  target_link_libraries(server_pages_tests PRIVATE vorlandine_server_pages vorlandine_driver vorlandine_tree PNG::PNG
                        GTest::gtest GTest::gtest_main)
  vorlandine_test_binary(server_pages_tests)
endif()
