/*
 * Counts the board's requests, their latencies and its submissions in three maps behind one mutex,
 * and writes them out as Prometheus text. Each count method finds its key, takes the lock and adds
 * one. exposition holds the same lock while it writes all three families in map key order, so a
 * scrape sees one consistent snapshot.
 */
#include "server/metrics.h"

#include <locale>
#include <sstream>

namespace {

// A label value as the exposition format writes it: '\', '"' and the line
// feed escaped. Routes and reasons come from the board's own tables, but the
// format is kept whatever they hold.
std::string labelValue(std::string_view value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A number in the C locale with `digits` significant digits at most.
std::string number(double value, int digits) {
  std::ostringstream text;
  // The classic locale keeps the decimal point a '.' whatever the process's global locale is.
  text.imbue(std::locale::classic());
  text.precision(digits);
  text << value;
  return text.str();
}

}  // namespace

BoardMetrics::BoardMetrics() {
  // Seeding every outcome and reason at 0 puts each submission series in the exposition before its
  // first event.
  submissions_[{"stored", "none"}] = 0;
  submissions_[{"repeat", "none"}] = 0;
  for (const std::string_view reason : kRejectionReasonLabels) submissions_[{"rejected", std::string(reason)}] = 0;
}

void BoardMetrics::countRequest(std::string_view route, std::string_view method, int status, double seconds) {
  // The bucket is found before the lock is taken: the first bound not below `seconds`. For
  // example, 0.003 passes 0.001 and 0.0025 and lands in bucket 2 (le 0.005). Above 5 s the bucket
  // equals the size, and only count and sum grow.
  std::size_t bucket = 0;
  while (bucket < kBucketBounds.size() && seconds > kBucketBounds[bucket]) ++bucket;
  const std::lock_guard lock(mutex_);
  ++requests_[{std::string(route), std::string(method), status}];
  Latency& latency = latencies_[std::string(route)];
  if (bucket < kBucketBounds.size()) ++latency.buckets[bucket];
  ++latency.count;
  latency.sum += seconds;
}

void BoardMetrics::countSubmission(PutOutcome outcome) {
  const std::lock_guard lock(mutex_);
  // Any outcome other than stored counts as repeat.
  ++submissions_[{outcome == PutOutcome::stored ? "stored" : "repeat", "none"}];
}

void BoardMetrics::countRejection(RejectionReason reason) {
  const std::lock_guard lock(mutex_);
  ++submissions_[{"rejected", std::string(reasonLabel(reason))}];
}

std::string BoardMetrics::exposition() const {
  std::ostringstream text;
  const std::lock_guard lock(mutex_);
  text << "# HELP vorlandine_http_requests_total HTTP requests answered, by route pattern, method and status.\n"
       << "# TYPE vorlandine_http_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    const auto& [route, method, status] = key;
    text << "vorlandine_http_requests_total{route=\"" << labelValue(route) << "\",method=\"" << labelValue(method)
         << "\",status=\"" << status << "\"} " << count << "\n";
  }
  text << "# HELP vorlandine_http_request_duration_seconds Time from a request's arrival to its answer, by route "
          "pattern.\n"
       << "# TYPE vorlandine_http_request_duration_seconds histogram\n";
  for (const auto& [route, latency] : latencies_) {
    const std::string name = "vorlandine_http_request_duration_seconds";
    const std::string label = "route=\"" + labelValue(route) + "\"";
    std::uint64_t cumulative = 0;
    // Per-range counts are summed here into the cumulative ones a histogram needs. The +Inf bucket
    // is the whole count, which includes requests over 5 s.
    for (std::size_t bucket = 0; bucket < kBucketBounds.size(); ++bucket) {
      cumulative += latency.buckets[bucket];
      text << name << "_bucket{" << label << ",le=\"" << number(kBucketBounds[bucket], 6) << "\"} " << cumulative
           << "\n";
    }
    text << name << "_bucket{" << label << ",le=\"+Inf\"} " << latency.count << "\n"
         << name << "_sum{" << label << "} " << number(latency.sum, 17) << "\n"
         << name << "_count{" << label << "} " << latency.count << "\n";
  }
  text << "# HELP vorlandine_submissions_total Result submissions, by outcome and the reason of a rejection.\n"
       << "# TYPE vorlandine_submissions_total counter\n";
  for (const auto& [key, count] : submissions_) {
    // key.first is always one of this file's fixed outcome words, so only the reason is escaped.
    text << "vorlandine_submissions_total{outcome=\"" << key.first << "\",reason=\"" << labelValue(key.second)
         << "\"} " << count << "\n";
  }
  return text.str();
}
