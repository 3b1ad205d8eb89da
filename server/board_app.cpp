/*
 * Routes each HTTP request of the board. routeOf maps the path to a resource and a metrics label,
 * answer picks a handler by resource and method, and finished adds security headers, times and
 * counts the request in the metrics, and writes the log line. Submissions pass the per-address
 * rate limit and then, when submit tokens are set, a bearer-token check; deletes need an admin
 * token. refuse answers the requests that the HTTP layer could not accept, and it goes through
 * finished as well, so both paths are timed, counted and logged. noted writes any store failure
 * behind a 503 to the log.
 */
#include "server/board_app.h"

#include <array>
#include <string_view>
#include <utility>

#include "results/result_document.h"

// Where a request goes: the resource its path names, the pattern that the
// metrics show for it, and the result id it holds.
enum class BoardResource { results, result, processors, health, metrics, unknownApi, page };

// label is the path's pattern with ids replaced, which keeps the metrics' series bounded. resultId
// is filled only for the result resource.
struct BoardRoute {
  BoardResource resource = BoardResource::page;
  std::string label;
  std::string resultId;
};

namespace {

constexpr std::string_view kResultsPath = "/api/v1/results";

// Segments start after the leading slash, so "/results/abc" gives "results" and "abc". A trailing
// slash adds an empty last segment, so "/results/abc/" has three segments and matches no page
// pattern.
std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 1;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// The pages' files of fixed names.
constexpr std::array<std::string_view, 3> kFixedPages = {"/", "/board.css", "/favicon.svg"};

// The pattern of a page's path, as the pages answer them.
std::string pageLabel(std::string_view path) {
  const std::vector<std::string_view> segments = segmentsOf(path);
  for (const std::string_view fixed : kFixedPages) {
    if (path == fixed) return std::string(path);
  }
  // Every "/results/x" shares one label, and anything unmatched collapses into "/{unknown}".
  if (segments.size() == 2 && segments[0] == "results") return "/results/{id}";
  if (segments.size() == 3 && segments[0] == "results" && segments[2] == "screen.png") {
    return "/results/{id}/screen.png";
  }
  if (segments.size() == 3 && segments[0] == "compare") return "/compare/{a}/{b}";
  return "/{unknown}";
}

BoardRoute routeOf(const std::string& path) {
  if (path == kResultsPath) return {BoardResource::results, std::string(kResultsPath), {}};
  const std::string_view view(path);
  // Exactly one segment after "/api/v1/results/" names a single result. "/api/v1/results/a/b"
  // falls through to unknownApi, and "/api/v1/results/" yields an empty id that is left for
  // isResultId to judge.
  if (view.substr(0, kResultsPath.size() + 1) == std::string(kResultsPath) + "/" &&
      view.find('/', kResultsPath.size() + 1) == std::string_view::npos) {
    return {BoardResource::result, "/api/v1/results/{id}", path.substr(kResultsPath.size() + 1)};
  }
  if (path == "/api/v1/processors") return {BoardResource::processors, path, {}};
  if (path == "/healthz") return {BoardResource::health, path, {}};
  if (path == "/metrics") return {BoardResource::metrics, path, {}};
  // Other paths under /api, "/api" itself included, get a JSON 404 and are never passed to the
  // pages.
  if (path == "/api" || view.substr(0, 5) == "/api/") return {BoardResource::unknownApi, "/api/{unknown}", {}};
  return {BoardResource::page, pageLabel(path), {}};
}

// The methods each resource answers, for a 405's Allow.
std::string_view allowedMethods(BoardResource resource) {
  switch (resource) {
    case BoardResource::results:
      return "GET, HEAD, POST";
    case BoardResource::result:
      return "GET, HEAD, DELETE";
    default:
      return "GET, HEAD";
  }
}

// The method as the metrics show it: one of the methods HTTP defines, so
// that no client can make up series.
std::string_view methodLabel(const std::string& method) {
  static constexpr std::array<std::string_view, 8> kMethods = {"GET",    "HEAD",    "POST",    "PUT",
                                                               "DELETE", "PATCH",   "OPTIONS", "TRACE"};
  for (const std::string_view known : kMethods) {
    if (method == known) return known;
  }
  return "OTHER";
}

bool isRead(const std::string& method) { return method == "GET" || method == "HEAD"; }

HttpResponse methodNotAllowed(BoardResource resource) {
  HttpResponse response = errorResponse(405, "method not allowed");
  response.headers.emplace_back("Allow", std::string(allowedMethods(resource)));
  return response;
}

// 401 for a request without one of `tokens`' tokens; empty when it has one.
std::optional<HttpResponse> refuseWithoutToken(const HttpRequest& request, const std::optional<TokenSet>& tokens,
                                               const std::string& needs) {
  // With no token set configured, every request is refused; remove relies on this for a board
  // without admin tokens. A missing token gets the `needs` message. A rejected token gets its own
  // message, and only then does WWW-Authenticate add error="invalid_token".
  const std::optional<std::string> token = bearerToken(request.header("authorization"));
  if (tokens && token && tokens->accepts(*token)) return std::nullopt;
  HttpResponse response = errorResponse(401, token ? "the token is not accepted" : needs);
  response.headers.emplace_back("WWW-Authenticate", token ? "Bearer realm=\"vorlandine-server\", error=\"invalid_token\""
                                                          : "Bearer realm=\"vorlandine-server\"");
  return response;
}

// This replaces the first header with exactly this name and keeps its place, or else appends one,
// so a handler's own header of that name is overwritten, not duplicated.
void setHeader(HttpResponse& response, const std::string& name, const std::string& value) {
  for (auto& header : response.headers) {
    if (header.first == name) {
      header.second = value;
      return;
    }
  }
  response.headers.emplace_back(name, value);
}

void addSecurityHeaders(HttpResponse& response) {
  setHeader(response, "Content-Security-Policy", kContentSecurityPolicy);
  setHeader(response, "X-Content-Type-Options", "nosniff");
  setHeader(response, "Referrer-Policy", "no-referrer");
}

}  // namespace

// The steady clock times requests and drives the rate limit. The system clock stamps the log and
// the received time.
BoardClocks BoardClocks::system() {
  return {[] { return std::chrono::steady_clock::now(); }, [] { return std::chrono::system_clock::now(); }};
}

BoardApp::BoardApp(ResultStore& store, BoardSettings settings, BoardClocks clocks, std::ostream& log, PageHandler pages)
    : store_(store),
      settings_(std::move(settings)),
      clocks_(std::move(clocks)),
      pages_(std::move(pages)),
      log_(log),
      rateLimiter_(settings_.submissionsPerMinute) {}

HttpResponse BoardApp::handle(const HttpRequest& request) {
  // The start time is taken before routing, so the measured duration covers routing as well.
  const auto started = clocks_.steady();
  const BoardRoute route = routeOf(request.path);
  return finished(request, route.label, started, answer(request, route));
}

HttpResponse BoardApp::refuse(const HttpRequest& request, int status) {
  const auto started = clocks_.steady();
  // Only a POST's 413 counts as a rejection; other refusals count only as requests.
  if (status == 413 && request.method == "POST") metrics_.countRejection(RejectionReason::tooLarge);
  // The status picks the message: 413 and 414 have their own, any 5xx reads "the board failed",
  // and anything else, such as 400, reads "a malformed request".
  const char* error = status == 413   ? "more than 256 KiB"
                      : status == 414 ? "the URI is too long"
                      : status >= 500 ? "the board failed"
                                      : "a malformed request";
  return finished(request, routeOf(request.path).label, started, errorResponse(status, error));
}

HttpResponse BoardApp::finished(const HttpRequest& request, const std::string& route,
                                std::chrono::steady_clock::time_point started, HttpResponse response) {
  addSecurityHeaders(response);
  // The same duration goes to the metrics in seconds and to the log in milliseconds.
  const double seconds = std::chrono::duration<double>(clocks_.steady() - started).count();
  metrics_.countRequest(route, methodLabel(request.method), response.status, seconds);
  log_.write({clocks_.wall(), request.clientAddress, request.method, request.path, response.status,
              response.body.size(), seconds * 1000});
  return response;
}

HttpResponse BoardApp::answer(const HttpRequest& request, const BoardRoute& route) {
  const std::string& method = request.method;
  switch (route.resource) {
    case BoardResource::results:
      if (method == "POST") return submit(request);
      // HEAD reaches the same handler as GET.
      if (isRead(method)) return noted(listResults(request, store_));
      break;
    case BoardResource::result:
      if (method == "DELETE") return remove(request, route.resultId);
      if (isRead(method)) {
        // An id that isResultId refuses is answered 404 without asking the store.
        if (!isResultId(route.resultId)) return errorResponse(404, "no result with this id");
        return noted(getResult(route.resultId, store_));
      }
      break;
    case BoardResource::processors:
      if (isRead(method)) return noted(listProcessors(request, store_));
      break;
    case BoardResource::health:
      if (isRead(method)) return noted(health(store_));
      break;
    case BoardResource::metrics:
      if (isRead(method)) {
        HttpResponse response;
        // The metrics are served in the Prometheus text format, with no token required.
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = metrics_.exposition();
        return response;
      }
      break;
    case BoardResource::unknownApi:
      // Unknown API paths answer 404 whatever the method, so they never give a 405.
      return errorResponse(404, "no such API path");
    case BoardResource::page:
      if (isRead(method)) return page(request);
      break;
  }
  // Reached when the method does not fit the resource.
  return methodNotAllowed(route.resource);
}

HttpResponse BoardApp::submit(const HttpRequest& request) {
  // The rate limit comes before the token check, so an over-limit address gets a 429 even when its
  // token would be refused.
  const RateLimiter::Decision decision = rateLimiter_.admit(request.clientAddress, clocks_.steady());
  if (!decision.allowed) {
    metrics_.countRejection(RejectionReason::rateLimited);
    HttpResponse response = errorResponse(429, "too many submissions from this address; retry after " +
                                                   std::to_string(decision.retryAfterSeconds) + " s");
    response.headers.emplace_back("Retry-After", std::to_string(decision.retryAfterSeconds));
    return response;
  }
  // When no submit tokens are set, anyone may submit.
  if (settings_.submitTokens) {
    if (auto refused = refuseWithoutToken(request, settings_.submitTokens,
                                          "a submission needs a token: Authorization: Bearer TOKEN")) {
      metrics_.countRejection(RejectionReason::unauthorized);
      return *refused;
    }
  }
  // The received time is the wall clock truncated to whole seconds.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clocks_.wall().time_since_epoch()).count();
  SubmissionAnswer submitted = submitResult(request, store_, utcTimestamp(seconds));
  // Each admitted request is counted once: as filed when it has a put outcome, otherwise as a
  // rejection, which includes a store failure.
  if (const auto* filed = std::get_if<PutOutcome>(&submitted.outcome)) {
    metrics_.countSubmission(*filed);
  } else {
    metrics_.countRejection(std::get<RejectionReason>(submitted.outcome));
  }
  return noted(std::move(submitted.answer));
}

HttpResponse BoardApp::remove(const HttpRequest& request, const std::string& resultId) {
  // The token is checked before the id, so only a holder of an admin token ever learns whether an
  // id exists.
  if (auto refused = refuseWithoutToken(request, settings_.adminTokens,
                                        settings_.adminTokens ? "deleting needs an admin token: Authorization: Bearer TOKEN"
                                                              : "this board deletes nothing: it has no admin tokens")) {
    return *refused;
  }
  if (!isResultId(resultId)) return errorResponse(404, "no result with this id");
  return noted(deleteResult(resultId, store_));
}

HttpResponse BoardApp::page(const HttpRequest& request) {
  if (pages_) {
    // When pages_ is unset or gives nothing, the answer is a plain 404 with the default content
    // type.
    if (std::optional<HttpResponse> answered = pages_(request, store_)) return std::move(*answered);
  }
  HttpResponse response;
  response.status = 404;
  response.body = "Not found\n";
  return response;
}

HttpResponse BoardApp::noted(ApiAnswer answer) {
  // Only a non-empty storeFailure is logged; the response itself passes through unchanged.
  if (!answer.storeFailure.empty()) log_.note(clocks_.wall(), "database failure: " + answer.storeFailure);
  return std::move(answer.response);
}
