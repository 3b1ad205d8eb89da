#pragma once

// The writes of one process to an SQLite file, committed in groups: a
// write that finds another group committing waits, and the next committer
// runs every waiting write in one transaction, each in a savepoint of its
// own, and commits them all with one sync of the log. Each write still
// returns only once its commit is on the disk; under many writers at once
// the disk syncs once per group rather than once per write.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "results/status.h"
#include "server/store_pool.h"
#include "server/store_sqlite_connection.h"

class SqliteGroupCommit {
 public:
  // One write, inside its group's transaction: whether its changes stay
  // (false: they are rolled back, the rest of the group goes on). A
  // failure of the database is an exception.
  using Write = std::function<bool(SqliteConnection&)>;

  // `connect` makes a connection when the pool has none idle.
  SqliteGroupCommit(ConnectionPool<SqliteConnection>& pool,
                    std::function<std::unique_ptr<SqliteConnection>()> connect);

  // Runs `write` in the next group and returns once the group committed:
  // success, or the failure of the database that rolled the whole group
  // back.
  Status run(const Write& write);

 private:
  struct Waiting {
    const Write* write;
    Status status = Status::success();
    bool done = false;
  };

  // Runs and commits one group; every member's status is set.
  void commitGroup(const std::vector<Waiting*>& group);

  ConnectionPool<SqliteConnection>& pool_;
  std::function<std::unique_ptr<SqliteConnection>()> connect_;
  std::mutex mutex_;
  std::condition_variable groupEnded_;
  std::vector<Waiting*> waiting_;  // guarded by mutex_
  bool committing_ = false;        // guarded by mutex_
};
