/*
 * Refills each address's bucket lazily from the time since its last update, so no timer is needed.
 * admit prunes full buckets once the table reaches pruneAt_, and a refusal reports the seconds
 * until one submission has refilled.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

RateLimiter::RateLimiter(int perMinute) : perMinute_(std::max(perMinute, 0)) {}

double RateLimiter::refilled(const Bucket& bucket, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  // Time running backwards adds nothing, and the bucket never holds more than perMinute_.
  return std::min<double>(perMinute_, bucket.submissions + std::max(seconds, 0.0) * perMinute_ / 60.0);
}

void RateLimiter::forgetFullBuckets(Clock::time_point now) {
  for (auto bucket = buckets_.begin(); bucket != buckets_.end();) {
    bucket = refilled(bucket->second, now) >= perMinute_ ? buckets_.erase(bucket) : std::next(bucket);
  }
  // What is left is all in use: prune again only when the table has doubled.
  pruneAt_ = std::max<std::size_t>(1024, 2 * buckets_.size());
}

RateLimiter::Decision RateLimiter::admit(const std::string& clientAddress, Clock::time_point now) {
  if (perMinute_ == 0) return {};
  const std::lock_guard lock(mutex_);
  if (buckets_.size() >= pruneAt_) forgetFullBuckets(now);
  const auto [found, isNew] = buckets_.try_emplace(clientAddress, Bucket{static_cast<double>(perMinute_), now});
  Bucket& bucket = found->second;
  bucket.submissions = isNew ? bucket.submissions : refilled(bucket, now);
  bucket.updated = now;
  if (bucket.submissions >= 1) {
    bucket.submissions -= 1;
    return {};
  }
  // With 60 a minute and 0.25 left, (1 - 0.25) * 60 / 60 = 0.75 s, rounded up to 1.
  const double secondsToOne = (1 - bucket.submissions) * 60.0 / perMinute_;
  return {false, std::max(1, static_cast<int>(std::ceil(secondsToOne)))};
}
