# The results board's storage: one interface (server/storage.h), two
# databases behind it, SQLite and PostgreSQL, with the same schema. It
# stands on the result files' Status alone: no HTTP, no pages.
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()

find_package(SQLiteCpp REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
# libpqxx's pkg-config file leaves out libpq, whose URL parser the store
# calls itself.
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)

vorlandine_layer(vorlandine_server_storage
  SOURCES server/open_result_store.cpp server/postgres_store.cpp server/sqlite_store.cpp server/store_page.cpp
          server/store_lines.cpp server/store_writes.cpp server/store_schema.cpp server/store_sql.cpp server/store_messages.cpp
          server/store_sqlite_commits.cpp server/store_sqlite_connection.cpp
  HEADERS server/storage.h server/postgres_store.h server/sqlite_store.h server/store_page.h
          server/store_pool.h server/store_lines.h server/store_writes.h server/store_schema.h server/store_sql.h server/store_messages.h
          server/store_sqlite_commits.h server/store_sqlite_connection.h)
target_link_libraries(vorlandine_server_storage PUBLIC vorlandine_results PRIVATE SQLiteCpp PkgConfig::PQXX PkgConfig::PQ)

if(VORLANDINE_TESTS)
  file(GLOB SERVER_STORAGE_TEST_SOURCES CONFIGURE_DEPENDS tests/server/storage*_test.cpp)
  add_executable(server_storage_tests ${SERVER_STORAGE_TEST_SOURCES})
  # The tests reach into both databases themselves, to set up what the
  # store must refuse and to look at what it left.
  target_link_libraries(server_storage_tests PRIVATE vorlandine_server_storage vorlandine_tree SQLiteCpp
                        PkgConfig::PQXX GTest::gtest GTest::gtest_main)
  target_compile_definitions(server_storage_tests PRIVATE
    VORLANDINE_PG_CLUSTER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/server/postgres_cluster.sh")
  vorlandine_test_binary(server_storage_tests)
  # The same suite's PostgreSQL half, against a throwaway cluster of its own
  # (without one those tests skip).
  add_test(NAME server_storage_tests.postgresql
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/server/with_postgres.sh $<TARGET_FILE:server_storage_tests>
                   --gtest_filter=*PostgreSQL* --gtest_brief=1)
  set_tests_properties(server_storage_tests.postgresql PROPERTIES LABELS "server;postgresql" TIMEOUT 300
                       SKIP_RETURN_CODE 77)
endif()
