#include "server/store_sqlite_connection.h"

#include <array>

namespace {

// In the order of SqliteConnection::Control.
const std::array<SqlText, 5>& controlStatements() {
  static const std::array<SqlText, 5> statements = {{
      {"begin", "BEGIN IMMEDIATE"},
      {"commit", "COMMIT"},
      {"savepoint", "SAVEPOINT one_write"},
      {"release_savepoint", "RELEASE one_write"},
      {"roll_back_to_savepoint", "ROLLBACK TO one_write"},
  }};
  return statements;
}

}  // namespace

// One thread at a time uses a connection (the pool hands each to one
// call): SQLite need not lock around every call of its own.
SqliteConnection::SqliteConnection(const std::string& file, int flags)
    : database_(file, flags | SQLite::OPEN_NOMUTEX, kSqliteBusyTimeoutMilliseconds) {
  // A commit returns once it is on the disk. A savepoint's journal and a
  // sort stay in memory: as files they would be made and removed for
  // every group of writes.
  database_.exec("PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY");
}

SQLite::Statement& SqliteConnection::statement(const SqlText& sql) {
  auto found = statements_.find(sql.name);
  if (found == statements_.end()) {
    found = statements_.emplace(sql.name, std::make_unique<SQLite::Statement>(database_, sql.text)).first;
  }
  return *found->second;
}

void SqliteConnection::control(Control control) {
  StatementUse(statement(controlStatements()[static_cast<std::size_t>(control)])).run();
}

void StatementUse::bindAll(const std::vector<SqlValue>& values) {
  for (std::size_t parameter = 0; parameter < values.size(); ++parameter) {
    std::string name = std::to_string(parameter + 1);
    name.insert(name.begin(), '$');
    const SqlValue& value = values[parameter];
    switch (value.kind) {
      case SqlValue::Kind::integer:
        statement_.bind(name, value.integer);
        break;
      case SqlValue::Kind::text:
        statement_.bind(name, value.text);
        break;
      case SqlValue::Kind::null:
        statement_.bind(name);
        break;
    }
  }
}

void StatementUse::run() {
  while (statement_.executeStep()) {
  }
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  connection_.control(SqliteConnection::Control::begin);
}

SqliteTransaction::~SqliteTransaction() {
  if (!committed_) connection_.database().tryExec("ROLLBACK");
}

void SqliteTransaction::commit() {
  connection_.control(SqliteConnection::Control::commit);
  committed_ = true;
}
