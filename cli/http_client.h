#pragma once

// An HTTP POST and nothing more: what vorlandine-cli needs to hand a result
// to a board. Behind an interface so that the submission's rules (retries,
// statuses, what is printed) are tested against a scripted board, and so
// that each system uses its own client: the HTTP library with OpenSSL on
// Linux, WinHTTP on Windows (the system's certificates and proxy).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/board_url.h"

// Header fields, in the order given or received.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

// An answer of the server, whatever its status.
struct HttpReply {
  int status = 0;
  std::string body;  // at most kLongestReplyBody bytes
  HttpFields fields;
};

// Why no answer came.
enum class TransportFailure {
  Unreachable,  // no connection: refused, no route, a name that does not resolve
  TimedOut,     // connected, but no whole answer in time
  Broken,       // the connection broke while the request or the answer went over it
  Untrusted,    // https: the server's certificate is not trusted for its name
  Other,        // the client could not make the request or take its answer (one too long, ...)
};

struct TransportError {
  TransportFailure failure;
  std::string message;  // one line, no secrets: "connection refused", "certificate verify failed"
};

// What a POST gave: the server's answer or the reason there is none.
using HttpOutcome = std::variant<HttpReply, TransportError>;

// A server's answer longer than this is not a board's and is not read on.
inline constexpr std::size_t kLongestReplyBody = std::size_t{64} << 10;

// The value of the field `name` (any case of letters) in `fields`, the
// first of a repeated one.
inline std::optional<std::string> fieldValue(const HttpFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      same = lower(key[i]) == lower(name[i]);
    }
    if (same) return value;
  }
  return std::nullopt;
}

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // POSTs `body` to `url` with the header fields given (the client adds
  // Host, Content-Length and what its system needs) and waits for the
  // answer, at most `timeout` for the connection and as long again for each
  // wait on the answer. https verifies the server's certificate against the
  // system's trusted ones (on Linux OpenSSL's default paths, so that
  // SSL_CERT_FILE is honoured) and its name. No redirect is followed: a
  // 3xx is an answer. Never throws.
  virtual HttpOutcome post(const BoardUrl& url, const std::string& body, const HttpFields& fields,
                           std::chrono::seconds timeout) = 0;
};

// The system's client: through the HTTP library and OpenSSL, or WinHTTP on
// Windows.
std::unique_ptr<HttpClient> systemHttpClient();
