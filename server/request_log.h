#pragma once

// One line per request on the board's log: when it was answered, who asked,
// what for and how it went. A line never holds a token, a body or a query
// string (where secrets and personal data travel); the path is shown with
// every byte outside printable ASCII escaped, so that no request can write
// a line of its own into the log.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

struct RequestLogEntry {
  std::chrono::system_clock::time_point answeredAt;
  std::string_view clientAddress;
  std::string_view method;
  std::string_view path;  // without the query string
  int status = 0;
  std::size_t responseBytes = 0;  // of the body
  double milliseconds = 0;
};

// "2026-12-13T12:45:40.123Z 127.0.0.1 POST /api/v1/results 201 95 3.2ms",
// without a line feed. The path is cut after 200 bytes ("..." then says so);
// a space, '"', '\' and any byte outside printable ASCII show as \xHH.
std::string requestLogLine(const RequestLogEntry& entry);

// Writes whole lines to one stream from many threads: a line is never cut
// by another.
class RequestLog {
 public:
  explicit RequestLog(std::ostream& stream) : stream_(stream) {}

  // The entry's line and a line feed, flushed.
  void write(const RequestLogEntry& entry);

  // A line of the board's own, "2026-...Z " and `text`, flushed: what an
  // operator needs beside the requests (a database that fails).
  void note(std::chrono::system_clock::time_point at, std::string_view text);

 private:
  void writeLine(const std::string& line);

  std::mutex mutex_;
  std::ostream& stream_;  // guarded by mutex_
};
