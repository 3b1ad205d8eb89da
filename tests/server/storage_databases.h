#pragma once

// The databases the storage tests run against, each test's own: an SQLite
// file in a temporary folder, or a PostgreSQL schema of its own in the
// cluster that VORLANDINE_TEST_PG_URL names (tests/server/with_postgres.sh
// starts one). The tests also reach into them directly, to set up what a
// store must refuse and to look at what it left.

#include <SQLiteCpp/SQLiteCpp.h>
#include <pqxx/pqxx>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/temporary_folder.h"

enum class Engine { sqlite, postgresql };

// How GoogleTest shows a test's database.
inline void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::sqlite ? "SQLite" : "PostgreSQL"); }

// The cluster of VORLANDINE_TEST_PG_URL, if any.
inline std::optional<std::string> testPostgresUrl() {
  const char* url = std::getenv("VORLANDINE_TEST_PG_URL");
  if (url == nullptr || *url == '\0') return std::nullopt;
  return std::string(url);
}

class TestDatabase {
 public:
  // A PostgreSQL database needs testPostgresUrl().
  explicit TestDatabase(Engine engine) : engine_(engine) {
    if (engine_ == Engine::sqlite) {
      url_ = "sqlite:" + (folder_.path() / "board.sqlite").string();
      return;
    }
    std::random_device random;
    schema_ = "storage_test_" + std::to_string(random()) + "_" + std::to_string(random());
    const std::string base = *testPostgresUrl();
    // libpq's "options": each connection of this test searches its own schema.
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    execute("CREATE SCHEMA " + schema_);
  }
  ~TestDatabase() {
    if (engine_ == Engine::postgresql) {
      try {
        execute("DROP SCHEMA " + schema_ + " CASCADE");
      } catch (const std::exception&) {
        // The cluster goes at the end of the run anyway.
      }
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& url() const { return url_; }
  // The SQLite file.
  std::filesystem::path file() const { return url_.substr(std::string("sqlite:").size()); }

  // Runs SQL of the test's own on the database, outside any store.
  void execute(const std::string& sql) {
    if (engine_ == Engine::sqlite) {
      SQLite::Database database(file().string(), SQLite::OPEN_READWRITE);
      database.exec(sql);
      return;
    }
    pqxx::connection connection(url_);
    pqxx::nontransaction transaction(connection);
    transaction.exec(sql);
  }

  // Every row of a query, each as its fields' texts ("NULL" for null).
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    if (engine_ == Engine::sqlite) {
      SQLite::Database database(file().string(), SQLite::OPEN_READONLY);
      SQLite::Statement query(database, sql);
      while (query.executeStep()) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < query.getColumnCount(); ++column) {
          row.push_back(query.getColumn(column).isNull() ? "NULL" : query.getColumn(column).getString());
        }
      }
      return rows;
    }
    pqxx::connection connection(url_);
    pqxx::nontransaction transaction(connection);
    for (const pqxx::row& result : transaction.exec(sql)) {
      std::vector<std::string>& row = rows.emplace_back();
      for (const pqxx::field& field : result) row.push_back(field.is_null() ? "NULL" : field.c_str());
    }
    return rows;
  }

 private:
  Engine engine_;
  TemporaryFolder folder_;
  std::string url_;
  std::string schema_;
};
