/*
 * Builds one line per entry and writes every line through a single mutex. The address, method and
 * path are escaped as fields and cut at 64, 16 and 200 bytes. Note lines escape only control bytes
 * and keep up to 1000 bytes. Times carry milliseconds, floored toward the past.
 */
#include "server/request_log.h"

#include <cstdio>

#include "results/result_document.h"

namespace {

constexpr std::size_t kLongestLoggedPath = 200;

// "2026-12-13T12:45:40.123Z".
std::string timestampWithMilliseconds(std::chrono::system_clock::time_point at) {
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  // Floors the division so that times before the epoch still get a fraction from 0 to 999: -1500
  // ms gives seconds -2 and fraction 500.
  const std::int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
  std::string text = utcTimestamp(seconds);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(milliseconds - seconds * 1000));
  // Drops the seconds stamp's last character so the fraction can go before the closing "Z".
  text.pop_back();
  return text + fraction;
}

// The text with the bytes that could forge or garble a line escaped as
// \xHH: control bytes always; with `asField` also the space (which separates
// fields), '"', '\' and every byte outside ASCII.
std::string escaped(std::string_view text, std::size_t longest, bool asField) {
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool control = byte < 0x20 || byte == 0x7f;
    if (control || (asField && (byte == ' ' || byte > 0x7f || byte == '"' || byte == '\\'))) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  // The cut counts input bytes, so escapes can make the shown text longer than `longest`.
  if (text.size() > longest) shown += "...";
  return shown;
}

std::string escapedField(std::string_view text, std::size_t longest) {
  const std::string shown = escaped(text, longest, true);
  // An empty field shows as "-", so every line keeps the same number of space-separated fields.
  return shown.empty() ? "-" : shown;
}

}  // namespace

std::string requestLogLine(const RequestLogEntry& entry) {
  char figures[64];
  std::snprintf(figures, sizeof figures, " %d %zu %.1fms", entry.status, entry.responseBytes, entry.milliseconds);
  return timestampWithMilliseconds(entry.answeredAt) + " " + escapedField(entry.clientAddress, 64) + " " +
         escapedField(entry.method, 16) + " " + escapedField(entry.path, kLongestLoggedPath) + figures;
}

void RequestLog::write(const RequestLogEntry& entry) { writeLine(requestLogLine(entry)); }

void RequestLog::note(std::chrono::system_clock::time_point at, std::string_view text) {
  writeLine(timestampWithMilliseconds(at) + " " + escaped(text, 1000, false));
}

void RequestLog::writeLine(const std::string& line) {
  const std::lock_guard lock(mutex_);
  // The flush is made under the lock, so each line leaves whole before another thread writes.
  stream_ << line << '\n' << std::flush;
}
