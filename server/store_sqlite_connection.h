#pragma once

// An SQLite connection of the board's store, its cached statements, and
// the guards that a call holds while it uses them.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/store_sql.h"

// How long a writer waits for another process's write to end.
inline constexpr int kSqliteBusyTimeoutMilliseconds = 5000;

// One connection with the statements it has prepared. Commits wait for
// the disk (synchronous=FULL).
class SqliteConnection {
 public:
  // Opens `file` with SQLite's open flags; throws SQLite::Exception.
  SqliteConnection(const std::string& file, int flags);

  SQLite::Database& database() { return database_; }

  // The statement, prepared on its first use on this connection.
  SQLite::Statement& statement(const SqlText& sql);

  // The statements that open and close transactions and savepoints (one
  // savepoint at a time), prepared like the others.
  enum class Control { begin, commit, savepoint, releaseSavepoint, rollBackToSavepoint };
  void control(Control control);

 private:
  SQLite::Database database_;
  std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// A statement in use: reset whatever happens, so that its connection can
// serve the next call (each use binds every parameter anew).
class StatementUse {
 public:
  explicit StatementUse(SQLite::Statement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.tryReset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  // Binds $1, $2, ... to `values`, in order.
  void bindAll(const std::vector<SqlValue>& values);
  // The next row; false at the end.
  bool step() { return statement_.executeStep(); }
  // Runs a statement to its end, its rows unread.
  void run();

  // The current row, as the readers of store_sql.h read it.
  std::string text(int column) const { return statement_.getColumn(column).getString(); }
  std::int64_t integer(int column) const { return statement_.getColumn(column).getInt64(); }
  bool isNull(int column) const { return statement_.getColumn(column).isNull(); }

 private:
  SQLite::Statement& statement_;
};

// A write transaction, rolled back unless committed. BEGIN IMMEDIATE takes
// the write lock at once: a read that became a write later could fail
// with SQLITE_BUSY, which no waiting mends.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void commit();

 private:
  SqliteConnection& connection_;
  bool committed_ = false;
};
