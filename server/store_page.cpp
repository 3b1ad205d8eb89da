#include "server/store_page.h"

#include <charconv>
#include <cstdio>

#include "server/storage.h"

namespace {

// "r", the order in lower-case hexadecimal, "-", and 8 hexadecimal digits
// of a check over what comes before it.
constexpr char kCursorMark = 'r';
constexpr std::size_t kCheckDigits = 8;

std::uint32_t cursorCheck(std::string_view text) {
  // FNV-1a: a one-character change always changes it.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::string hexDigits(std::uint64_t value, int width) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%0*llx", width, static_cast<unsigned long long>(value));
  return digits;
}

bool isLowerHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !text.empty();
}

}  // namespace

std::string encodePageCursor(std::int64_t receivedOrder) {
  const std::string body = kCursorMark + hexDigits(static_cast<std::uint64_t>(receivedOrder), 1);
  return body + "-" + hexDigits(cursorCheck(body), kCheckDigits);
}

StatusOr<std::int64_t> decodePageCursor(const std::string& cursor) {
  const Status malformed = Status::failure("the cursor is not one that this board handed out");
  const std::size_t dash = cursor.find('-');
  if (cursor.empty() || cursor[0] != kCursorMark || dash == std::string::npos) return malformed;
  const std::string_view order(cursor.data() + 1, dash - 1);
  const std::string_view check(cursor.data() + dash + 1, cursor.size() - dash - 1);
  // One spelling per order: no leading zeros, no upper case.
  if (!isLowerHex(order) || order.size() > 16 || (order.size() > 1 && order[0] == '0')) return malformed;
  if (!isLowerHex(check) || check.size() != kCheckDigits) return malformed;
  if (hexDigits(cursorCheck(std::string_view(cursor.data(), dash)), kCheckDigits) != check) return malformed;
  std::uint64_t value = 0;
  std::from_chars(order.data(), order.data() + order.size(), value, 16);
  if (value == 0 || value > static_cast<std::uint64_t>(INT64_MAX)) return malformed;
  return static_cast<std::int64_t>(value);
}

Status checkResultPageQuery(const ResultPageQuery& query) {
  if (query.limit < 1 || query.limit > kMaxResultPageLimit) {
    return Status::failure("the limit must be 1 to " + std::to_string(kMaxResultPageLimit) + ", not " +
                           std::to_string(query.limit));
  }
  if (query.cursor) {
    const StatusOr<std::int64_t> order = decodePageCursor(*query.cursor);
    if (!order.ok()) return order.status();
  }
  return Status::success();
}
