#pragma once

// The board's counters, read by Prometheus from GET /metrics in its text
// exposition format (version 0.0.4):
//   vorlandine_http_requests_total{route,method,status}
//   vorlandine_http_request_duration_seconds{route} (a histogram)
//   vorlandine_submissions_total{outcome,reason}
// A route is a pattern ("/api/v1/results/{id}"), never a path as sent, so
// the series stay few whatever clients ask for. A submission's outcome is
// "stored", "repeat" (its result_id was there already) or "rejected", with
// the reason of a rejection (reasonLabel) or "none". Safe from many threads.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "server/storage.h"
#include "server/submission.h"

class BoardMetrics {
 public:
  // The upper bounds of the latency histogram's buckets, in seconds.
  static constexpr std::array<double, 12> kBucketBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,   0.25,   0.5,   1,    2.5,   5};

  BoardMetrics();

  // One request answered: its route pattern, method, status and how long
  // it took.
  void countRequest(std::string_view route, std::string_view method, int status, double seconds);

  // One submission filed, or found filed already.
  void countSubmission(PutOutcome outcome);

  // One submission refused.
  void countRejection(RejectionReason reason);

  // Every series in the text exposition format, ending in a line feed. The
  // submission series are all there from the start, at 0.
  std::string exposition() const;

 private:
  struct Latency {
    std::array<std::uint64_t, kBucketBounds.size()> buckets{};  // not cumulative here
    std::uint64_t count = 0;
    double sum = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, int>, std::uint64_t> requests_;  // guarded by mutex_
  std::map<std::string, Latency> latencies_;                                     // guarded by mutex_
  std::map<std::pair<std::string, std::string>, std::uint64_t> submissions_;    // guarded by mutex_
};
