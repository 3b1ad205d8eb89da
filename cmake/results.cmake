# The result document that vorlandine-cli writes, lists, compares and
# imports, and that the results board will accept: reading, writing,
# checking and comparing results. It stands on the measurement alone (the
# scoring that checks a result's figures); no screen, no CLI.
if(NOT VORLANDINE_CLI)
  return()
endif()

# The published schema is the one the program checks against.
vorlandine_embedded_text(results/schema/result.schema.json results/validation.h resultSchemaText
                         ${CMAKE_BINARY_DIR}/generated/result_schema_text.cpp)

vorlandine_layer(vorlandine_results
  SOURCES results/atomic_file.cpp results/comparison.cpp results/history.cpp results/result_document.cpp
          results/validation.cpp ${CMAKE_BINARY_DIR}/generated/result_schema_text.cpp
  HEADERS results/atomic_file.h results/comparison.h results/history.h results/result_document.h results/status.h
          results/validation.h)
target_link_libraries(vorlandine_results PUBLIC vorlandine_measurement)
# GCC 12 warns falsely on std::string operations that valijson's headers
# inline here (-Wrestrict, GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(results/validation.cpp PROPERTIES COMPILE_OPTIONS -Wno-restrict)
endif()
if(CMAKE_CROSSCOMPILING)
  vorlandine_host_headers(vorlandine_results nlohmann valijson)
else()
  # nlohmann's headers are under /usr/include, as for the CLI.
  find_package(valijson REQUIRED)
  target_link_libraries(vorlandine_results PRIVATE valijson)
endif()

if(VORLANDINE_TESTS)
  file(GLOB RESULTS_TEST_SOURCES CONFIGURE_DEPENDS tests/results/*_test.cpp)
  add_executable(results_tests ${RESULTS_TEST_SOURCES})
  target_link_libraries(results_tests PRIVATE vorlandine_results vorlandine_tree GTest::gtest GTest::gtest_main)
  vorlandine_test_binary(results_tests)
endif()
