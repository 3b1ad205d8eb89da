#pragma once

// Connections kept between calls: a call takes an idle one (or makes its
// own when there is none) and gives it back when it is done, so the pool
// grows to the number of threads that call at once, one connection each.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <mutex>
#include <utility>
#include <vector>

#include "results/status.h"

template <class Connection>
class ConnectionPool {
 public:
  // At most `maxIdle` connections wait between calls; more are closed.
  explicit ConnectionPool(std::size_t maxIdle) : maxIdle_(maxIdle) {}

  // An idle connection, or null when there is none.
  std::unique_ptr<Connection> take() {
    std::lock_guard lock(mutex_);
    if (idle_.empty()) return nullptr;
    std::unique_ptr<Connection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }

  // Keeps a connection that works for the next call.
  void giveBack(std::unique_ptr<Connection> connection) {
    std::unique_lock lock(mutex_);
    if (idle_.size() >= maxIdle_) {
      lock.unlock();
      return;  // closes it, outside the lock
    }
    idle_.push_back(std::move(connection));
  }

  // Closes every idle connection: after one was found broken, the others
  // most likely are too.
  void clear() {
    std::vector<std::unique_ptr<Connection>> closing;
    std::lock_guard lock(mutex_);
    closing.swap(idle_);
  }

 private:
  const std::size_t maxIdle_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;  // guarded by mutex_
};

// What a store's call on a pooled connection gives: the work's value, or
// the value inside the StatusOr that the work gives (its own failures
// travel as they are).
template <class T>
struct PooledCall {
  using Value = T;
};
template <class T>
struct PooledCall<StatusOr<T>> {
  using Value = T;
};
template <class Work, class Connection>
using PooledCallResult = StatusOr<typename PooledCall<std::invoke_result_t<Work, Connection&>>::Value>;
