# The results board's storage: one interface (server/storage.h), two
# databases behind it, SQLite and PostgreSQL, with the same schema. It
# stands on the result files' Status alone: no HTTP, no pages.
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()

find_package(SQLiteCpp REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)

vorlandine_layer(vorlandine_server_storage
  SOURCES server/open_result_store.cpp server/postgres_store.cpp server/sqlite_store.cpp server/store_page.cpp
          server/store_ranking.cpp server/store_schema.cpp server/store_sql.cpp server/store_messages.cpp
  HEADERS server/storage.h server/postgres_store.h server/sqlite_store.h server/store_page.h
          server/store_pool.h server/store_ranking.h server/store_schema.h server/store_sql.h server/store_messages.h)
target_link_libraries(vorlandine_server_storage PUBLIC vorlandine_results PRIVATE SQLiteCpp PkgConfig::PQXX)
