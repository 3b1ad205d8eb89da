#include "server/store_sqlite_commits.h"

#include <algorithm>

namespace {

// A bound on a group: the writes of one group wait for no more than this
// many writes, their own included.
constexpr std::size_t kMaxGroupSize = 64;

}  // namespace

SqliteGroupCommit::SqliteGroupCommit(ConnectionPool<SqliteConnection>& pool,
                                     std::function<std::unique_ptr<SqliteConnection>()> connect)
    : pool_(pool), connect_(std::move(connect)) {}

Status SqliteGroupCommit::run(const Write& write) {
  Waiting waiting{&write};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&waiting);
  while (!waiting.done) {
    if (committing_) {
      groupEnded_.wait(lock);
      continue;
    }
    // No group runs: this writer commits the next one, its own write in it.
    committing_ = true;
    const std::size_t size = std::min(waiting_.size(), kMaxGroupSize);
    const std::vector<Waiting*> group(waiting_.begin(), waiting_.begin() + static_cast<long>(size));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(size));
    lock.unlock();
    commitGroup(group);
    lock.lock();
    for (Waiting* member : group) member->done = true;
    committing_ = false;
    groupEnded_.notify_all();
  }
  return waiting.status;
}

void SqliteGroupCommit::commitGroup(const std::vector<Waiting*>& group) {
  std::unique_ptr<SqliteConnection> connection = pool_.take();
  try {
    if (!connection) connection = connect_();
    {
      SqliteTransaction transaction(*connection);
      for (Waiting* member : group) {
        connection->control(SqliteConnection::Control::savepoint);
        if (!(*member->write)(*connection)) connection->control(SqliteConnection::Control::rollBackToSavepoint);
        connection->control(SqliteConnection::Control::releaseSavepoint);
      }
      transaction.commit();
    }
    pool_.giveBack(std::move(connection));
  } catch (const std::exception& error) {
    // The connection may be in any state: it goes.
    for (Waiting* member : group) member->status = Status::failure(error.what());
  }
}
