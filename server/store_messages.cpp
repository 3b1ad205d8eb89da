#include "server/store_messages.h"

namespace {

constexpr std::string_view kMask = "***";

// Masks the password of the user information ("user:password@host"), if
// any. A password may hold '@' and, unencoded, '/': everything from the
// first ':' to the last '@' before the query goes (at worst a port and a
// path with it, which only says too little).
std::string maskUserInformation(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t start = scheme + 3;
  const std::string_view beforeQuery = url.substr(0, url.find_first_of("?#", start));
  const std::size_t at = beforeQuery.rfind('@');
  const std::size_t colon = beforeQuery.find(':', start);
  if (at == std::string_view::npos || at < start || colon == std::string_view::npos || colon > at) {
    return std::string(url);
  }
  std::string masked(url.substr(0, colon + 1));
  masked += kMask;
  masked += url.substr(at);
  return masked;
}

}  // namespace

std::string maskedDatabaseUrl(std::string_view url) {
  std::string masked = maskUserInformation(url);
  const std::size_t query = masked.find('?');
  if (query == std::string::npos) return masked;
  constexpr std::string_view kParameter = "password=";
  for (std::size_t at = masked.find(kParameter, query); at != std::string::npos;
       at = masked.find(kParameter, at + 1)) {
    const char before = masked[at - 1];
    if (before != '?' && before != '&') continue;
    const std::size_t value = at + kParameter.size();
    const std::size_t end = masked.find_first_of("&#", value);
    masked.replace(value, (end == std::string::npos ? masked.size() : end) - value, kMask);
  }
  return masked;
}

std::string firstLine(std::string_view message) {
  std::string_view line = message.substr(0, message.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return std::string(line);
}
