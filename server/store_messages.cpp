#include "server/store_messages.h"

#include <vector>

namespace {

constexpr std::string_view kMask = "***";

// A part of the URL that is a secret: where it starts, and its length.
struct Secret {
  std::size_t start;
  std::size_t size;
};

// The password of the user information ("user:password@host"), if any. A
// password may hold '@' and, unencoded, '/': everything from the first ':'
// to the last '@' before the query (at worst a port and a path with it,
// which only says too little).
std::vector<Secret> userPassword(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const std::size_t start = scheme + 3;
  const std::string_view beforeQuery = url.substr(0, url.find_first_of("?#", start));
  const std::size_t at = beforeQuery.rfind('@');
  const std::size_t colon = beforeQuery.find(':', start);
  if (at == std::string_view::npos || at < start || colon == std::string_view::npos || colon > at) return {};
  return {{colon + 1, at - colon - 1}};
}

// The values of the query's parameters that name a password; a parameter
// of that kind without '=' is a secret whole.
std::vector<Secret> passwordParameters(std::string_view url) {
  std::vector<Secret> secrets;
  const std::size_t query = url.find('?');
  if (query == std::string_view::npos) return secrets;
  for (std::size_t start = query + 1; start <= url.size();) {
    std::size_t end = url.find('&', start);
    if (end == std::string_view::npos) end = url.size();
    const std::string_view parameter = url.substr(start, end - start);
    const std::size_t equals = parameter.find('=');
    if (parameter.substr(0, equals).find("password") != std::string_view::npos) {
      if (equals == std::string_view::npos) {
        secrets.push_back({start, parameter.size()});
      } else {
        secrets.push_back({start + equals + 1, parameter.size() - equals - 1});
      }
    }
    start = end + 1;
  }
  return secrets;
}

std::vector<Secret> secretsOf(std::string_view url) {
  std::vector<Secret> secrets = userPassword(url);
  for (const Secret& secret : passwordParameters(url)) secrets.push_back(secret);
  return secrets;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && hexValue(text[at + 1]) >= 0 && hexValue(text[at + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

std::string maskedDatabaseUrl(std::string_view url) {
  std::string masked(url);
  const std::vector<Secret> secrets = secretsOf(url);
  // From the end, so that the earlier places stay where they were.
  for (auto secret = secrets.rbegin(); secret != secrets.rend(); ++secret) {
    masked.replace(secret->start, secret->size, kMask);
  }
  return masked;
}

std::string withoutPasswords(std::string message, std::string_view url) {
  replaceAll(message, url, maskedDatabaseUrl(url));
  for (const Secret& secret : secretsOf(url)) {
    const std::string_view written = url.substr(secret.start, secret.size);
    replaceAll(message, written, kMask);
    replaceAll(message, percentDecoded(written), kMask);
  }
  return message;
}

std::string firstLine(std::string_view message) {
  std::string_view line = message.substr(0, message.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return std::string(line);
}
