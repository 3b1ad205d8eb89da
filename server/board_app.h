#pragma once

// The whole board as a function: a request in, a response out, no socket.
// Every request passes, outermost first: the metrics (its route, status
// and time), the request log (one line), then for a submission the rate
// limit and the submission token, for a deletion the admin token, then API
// v1 (api.h), /healthz, /metrics, or the pages. Every response carries the
// board's security headers; the pages' Content-Security-Policy allows no
// script and no inline style. Safe from many threads at once; it keeps no
// state between requests but its counters and the rate limit's buckets, so
// several processes can serve one database.

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "server/api.h"
#include "server/http_message.h"
#include "server/metrics.h"
#include "server/rate_limit.h"
#include "server/request_log.h"
#include "server/storage.h"
#include "server/tokens.h"

// What the command line sets.
struct BoardSettings {
  std::optional<TokenSet> submitTokens;  // --tokens: a POST needs one of them
  std::optional<TokenSet> adminTokens;   // --admin-tokens: a DELETE needs one of them
  int submissionsPerMinute = 600;        // --rate-limit, per client address; 0: no limit
};

// The board's clocks: a steady one for the rate limit and the time a request
// takes, the wall clock for received_at and the log.
struct BoardClocks {
  std::function<std::chrono::steady_clock::time_point()> steady;
  std::function<std::chrono::system_clock::time_point()> wall;

  // The system's clocks.
  static BoardClocks system();
};

// The board's pages (board_pages.h): the answer to a GET of a page's path,
// empty for a path that is none.
using PageHandler = std::function<std::optional<HttpResponse>(const HttpRequest&, ResultStore&)>;

// The headers every response carries.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'self'; "
    "frame-ancestors 'none'";

class BoardApp {
 public:
  // Serves `store`, writing its log lines to `log`. Without `pages` every
  // page path is a 404.
  BoardApp(ResultStore& store, BoardSettings settings, BoardClocks clocks, std::ostream& log,
           PageHandler pages = {});

  // The answer to one request. A HEAD is answered as a GET (the HTTP layer
  // sends no body).
  HttpResponse handle(const HttpRequest& request);

  // The answer to a request that the HTTP layer refused before the board
  // saw it (400 a malformed request, 413 a body too large for a client that
  // asked first, 414 a URI too long, 500 a failure): {"error"} with the
  // board's headers, counted and logged as any other.
  HttpResponse refuse(const HttpRequest& request, int status);

 private:
  HttpResponse answer(const HttpRequest& request, const struct BoardRoute& route);
  // The response with the board's headers, counted and logged.
  HttpResponse finished(const HttpRequest& request, const std::string& route,
                        std::chrono::steady_clock::time_point started, HttpResponse response);
  HttpResponse submit(const HttpRequest& request);
  HttpResponse remove(const HttpRequest& request, const std::string& resultId);
  HttpResponse page(const HttpRequest& request);
  // The answer's response; a store's failure behind it goes to the log.
  HttpResponse noted(ApiAnswer answer);

  ResultStore& store_;
  const BoardSettings settings_;
  const BoardClocks clocks_;
  const PageHandler pages_;
  BoardMetrics metrics_;
  RequestLog log_;
  RateLimiter rateLimiter_;
};
