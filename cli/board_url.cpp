/*
 * Parses a board's base URL as a user types it into a BoardUrl, and writes addresses back out of
 * one. parseBoardUrl checks the scheme against a two-entry table that also supplies the default
 * port, refuses a query or fragment anywhere in the text, and passes the authority to
 * readAuthority, which sets the host and any explicit port. It then checks the path's characters
 * and drops its trailing slashes. hostHeader rebuilds the host from a BoardUrl, and urlText,
 * resultsEndpoint and resultPage build on it. Every refusal goes through failure(), which quotes
 * the whole input.
 */
#include "cli/board_url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

struct Scheme {
  std::string_view name;
  bool https;
  int port;
};

// Each scheme carries its default port, which parseBoardUrl writes into the url before
// readAuthority runs, so a URL that names no port keeps 80 or 443.
constexpr std::array<Scheme, 2> kSchemes{{{"http", false, 80}, {"https", true, 443}}};

constexpr std::string_view kResultsPath = "/api/v1/results";

bool isAlphanumeric(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A character that stands for itself in a path (RFC 3986's pchar and '/',
// the percent sign for an escape).
bool isPathCharacter(char c) {
  // A space, a double quote or a control character is in neither set, so a path holding one fails;
  // '?' and '#' were already refused before the path is read.
  return isAlphanumeric(c) || std::string_view("-._~!$&'()*+,;=:@/%").find(c) != std::string_view::npos;
}

// An IPv4 address passes here as plain digits and dots; ':' is excluded, so an unbracketed host
// can never hold a colon.
bool isHostCharacter(char c) { return isAlphanumeric(c) || c == '-' || c == '.' || c == '_'; }

bool isIpv6Character(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; }

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

Status failure(std::string_view text, const std::string& what) {
  std::string line = "\"";
  line.append(text).append("\" is no board URL: ").append(what);
  return Status::failure(line);
}

bool isDefaultPort(const BoardUrl& url) { return url.port == (url.https ? 443 : 80); }

// The host and port of `authority` into `url`; a failure says what is wrong.
Status readAuthority(std::string_view text, std::string_view authority, BoardUrl& url) {
  // The '@' is refused anywhere in the authority, before the host is taken apart.
  if (authority.find('@') != std::string_view::npos) {
    return failure(text, "it names a user; a token goes in a file of --token-file");
  }
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return failure(text, "an IPv6 host without its ']'");
    // The host is the text between the brackets, so "[]" gives an empty host, which the next check
    // refuses.
    url.host = std::string(authority.substr(1, close - 1));
    if (url.host.empty() || !std::all_of(url.host.begin(), url.host.end(), isIpv6Character)) {
      return failure(text, "a bad IPv6 host");
    }
    const std::string_view rest = authority.substr(close + 1);
    // For "[::1]:8080" the rest is ":8080" and the port is "8080", while "[::1]x" fails here. A
    // rest of just ":" passes this check and is caught two lines below.
    if (!rest.empty() && rest.front() != ':') return failure(text, "something after the IPv6 host");
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return failure(text, "an empty port");
  } else {
    // The first colon splits host from port, so "b:1:2" leaves the port "1:2", which the number
    // check then refuses.
    const std::size_t colon = authority.find(':');
    url.host = std::string(authority.substr(0, colon));
    if (url.host.empty()) return failure(text, "no host");
    if (!std::all_of(url.host.begin(), url.host.end(), isHostCharacter)) {
      return failure(text, "a host of other characters than letters, digits, '-', '.' and '_'");
    }
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return failure(text, "an empty port");
    }
  }
  if (!port.empty()) {
    int number = 0;
    // from_chars must consume the whole port: "80a" stops at 'a' and fails, "99999" is out of
    // range, and a number too large for int comes back with an error.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc{} || end != port.data() + port.size() || number < 1 || number > 65535 ||
        !std::isdigit(static_cast<unsigned char>(port.front()))) {
      return failure(text, "the port is not 1 to 65535");
    }
    // Only a port written in the URL overrides the scheme's default set by the caller.
    url.port = number;
  }
  return Status::success();
}

}  // namespace

StatusOr<BoardUrl> parseBoardUrl(std::string_view text) {
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) return failure(text, "it does not start with http:// or https://");
  const std::string scheme = lowerCase(text.substr(0, separator));
  const auto known = std::find_if(kSchemes.begin(), kSchemes.end(), [&](const Scheme& s) { return s.name == scheme; });
  if (known == kSchemes.end()) return failure(text, "the scheme is not http or https");
  if (text.find_first_of("?#") != std::string_view::npos) return failure(text, "a query or fragment");

  BoardUrl url;
  url.https = known->https;
  url.port = known->port;
  const std::string_view rest = text.substr(separator + 3);
  const std::size_t slash = rest.find('/');
  // The authority runs up to the first '/', or to the end of the text when there is no slash,
  // since substr(0, npos) takes everything.
  if (const Status read = readAuthority(text, rest.substr(0, slash), url); !read.ok()) return read;
  if (slash != std::string_view::npos) {
    const std::string_view path = rest.substr(slash);
    if (!std::all_of(path.begin(), path.end(), isPathCharacter)) {
      return failure(text, "a character in the path that a URL holds only escaped");
    }
    url.path = std::string(path);
    while (!url.path.empty() && url.path.back() == '/') url.path.pop_back();
  }
  return url;
}

std::string hostHeader(const BoardUrl& url) {
  // A colon can only be in the host if it came from the bracketed branch, so it marks an IPv6
  // address that needs its brackets back.
  const bool ipv6 = url.host.find(':') != std::string::npos;
  std::string host;
  if (ipv6) host += '[';
  host += url.host;
  if (ipv6) host += ']';
  if (!isDefaultPort(url)) host.append(":").append(std::to_string(url.port));
  return host;
}

std::string urlText(const BoardUrl& url) {
  return std::string(url.https ? "https" : "http") + "://" + hostHeader(url) + url.path;
}

BoardUrl resultsEndpoint(const BoardUrl& board) {
  BoardUrl endpoint = board;
  // A board at "/p" gets the endpoint "/p/api/v1/results"; a board with no prefix gets
  // "/api/v1/results".
  endpoint.path += kResultsPath;
  return endpoint;
}

std::string resultPage(const BoardUrl& board, std::string_view answeredUrl, std::string_view id) {
  const std::string scheme = lowerCase(answeredUrl.substr(0, answeredUrl.find("://")));
  if (answeredUrl.find("://") != std::string_view::npos && (scheme == "http" || scheme == "https")) {
    return std::string(answeredUrl);
  }
  if (answeredUrl.empty()) return urlText(board) + "/results/" + std::string(id);
  if (answeredUrl.front() == '/') return urlText(board) + std::string(answeredUrl);
  return urlText(board) + "/" + std::string(answeredUrl);
}
