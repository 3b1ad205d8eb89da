#pragma once

// How many submissions one client address may make: a token bucket per
// address that holds up to N submissions and refills at N a minute, so a
// client may send a burst of N and then N a minute. The time is the
// caller's (a virtual clock in the tests).

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // N submissions a minute from each address; 0 admits everything.
  explicit RateLimiter(int perMinute);

  struct Decision {
    bool allowed = true;
    int retryAfterSeconds = 0;  // when refused: whole seconds until one more is allowed, at least 1
  };

  // Takes one submission from the client's bucket when there is one. Safe
  // from many threads at once. Addresses whose buckets have filled up again
  // are forgotten, so the table stays as small as the clients of the last
  // minute.
  Decision admit(const std::string& clientAddress, Clock::time_point now);

 private:
  struct Bucket {
    double submissions = 0;  // what the bucket held at `updated`
    Clock::time_point updated;
  };

  double refilled(const Bucket& bucket, Clock::time_point now) const;
  void forgetFullBuckets(Clock::time_point now);

  const int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;  // guarded by mutex_
  std::size_t pruneAt_ = 1024;                        // guarded by mutex_
};
