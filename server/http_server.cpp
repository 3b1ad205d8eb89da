#include "server/http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

#include "server/submission.h"

namespace {

// Keep-alive connections each hold a thread while they last: enough threads
// for a fleet's clients and a few browsers at once.
unsigned threadCount() { return std::max(32u, 4 * std::thread::hardware_concurrency()); }

constexpr std::size_t kKeepAliveRequests = 1000;

// How much of a body too large is read past, at most, before the connection
// is given up.
constexpr std::size_t kLargestDrainedBytes = std::size_t{64} << 20;

std::string lowerCase(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

HttpRequest toRequest(const httplib::Request& in, std::string body) {
  HttpRequest request;
  request.method = in.method;
  request.path = in.path;
  for (const auto& [name, value] : in.params) request.query.emplace(name, value);
  for (const auto& [name, value] : in.headers) request.headers.emplace(lowerCase(name), value);
  request.body = std::move(body);
  request.clientAddress = in.remote_addr;
  return request;
}

void writeResponse(const HttpResponse& response, httplib::Response& out) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers) out.set_header(name, value);
  if (!response.contentType.empty()) out.set_content(response.body, response.contentType);
}

std::uint64_t declaredLength(const httplib::Request& request) {
  const std::string text = request.get_header_value("Content-Length");
  std::uint64_t length = 0;
  std::from_chars(text.data(), text.data() + text.size(), length);
  return length;
}

}  // namespace

struct HttpServer::Impl {
  explicit Impl(BoardApp& board) : app(board) {}

  BoardApp& app;
  httplib::Server server;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> serving{false};
  std::atomic<bool> finished{false};

  void handle(const httplib::Request& in, httplib::Response& out, std::string body) {
    writeResponse(app.handle(toRequest(in, std::move(body))), out);
  }

  // A body is read in pieces and kept up to one byte past the largest
  // submission: what a chunked or compressed body grows to is never held.
  // The rest is read and dropped, up to a bound, so that the connection can
  // go on (the HTTP library does the same with a body declared larger).
  void handleWithBody(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
    std::string body;
    std::size_t received = 0;
    reader([&](const char* data, std::size_t length) {
      received += length;
      if (received <= kLargestSubmissionBytes) body.append(data, length);
      return received <= kLargestDrainedBytes;
    });
    HttpRequest request = toRequest(in, std::move(body));
    if (received > kLargestSubmissionBytes) {
      request.headers["content-length"] = std::to_string(std::max<std::uint64_t>(received, declaredLength(in)));
    }
    HttpResponse response = app.handle(request);
    // What is left of a body not read would be taken for the next request.
    if (received > kLargestDrainedBytes) response.headers.emplace_back("Connection", "close");
    writeResponse(response, out);
  }

  void setUp() {
    server.set_tcp_nodelay(true);
    // The library's default, SO_REUSEPORT, would let a second board take a
    // port that one already serves; SO_REUSEADDR only lets a restarted board
    // take its port back at once.
    server.set_socket_options([](socket_t sock) {
      const int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_payload_max_length(kLargestSubmissionBytes);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.new_task_queue = [] { return new httplib::ThreadPool(threadCount()); };
    const std::string any = ".*";
    const httplib::Server::Handler withoutBody = [this](const httplib::Request& in, httplib::Response& out) {
      handle(in, out, {});
    };
    const httplib::Server::HandlerWithContentReader withBody =
        [this](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
          handleWithBody(in, out, reader);
        };
    // A request that declares no length and is not chunked has no body
    // (RFC 9112, 6.3), but the library would wait for the connection to close
    // to read one: such a request is answered at once.
    server.set_pre_routing_handler([this](const httplib::Request& in, httplib::Response& out) {
      const bool hasBody = in.has_header("Content-Length") || in.has_header("Transfer-Encoding");
      if (hasBody || (in.method != "POST" && in.method != "PUT" && in.method != "PATCH")) {
        return httplib::Server::HandlerResponse::Unhandled;
      }
      handle(in, out, {});
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Get(any, withoutBody);
    server.Delete(any, withBody);
    server.Options(any, withoutBody);
    server.Post(any, withBody);
    server.Put(any, withBody);
    server.Patch(any, withBody);
    // A client that asks before sending a body too large is refused
    // before it sends it (the library leaves the status to us), and the
    // connection closed, as the body would follow on it.
    server.set_expect_100_continue_handler([](const httplib::Request& in, httplib::Response& out) {
      if (declaredLength(in) <= kLargestSubmissionBytes) return 100;
      out.status = 413;
      out.set_header("Connection", "close");
      return 413;
    });
    // What the HTTP library refuses itself (a malformed request, a URI too
    // long, a body too large for a client that asked first, a handler that
    // threw) is answered, counted and logged by the board too. The board's
    // own answers always have a body.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& in, httplib::Response& out) {
          if (!out.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
          writeResponse(app.refuse(toRequest(in, {}), out.status), out);
          return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
      out.status = 500;
      out.body.clear();
    });
  }
};

HttpServer::HttpServer(BoardApp& app) : impl_(std::make_unique<Impl>(app)) { impl_->setUp(); }

HttpServer::~HttpServer() = default;

StatusOr<int> HttpServer::bind(const ListenAddress& address) {
  errno = 0;
  const int port = address.port == 0 ? impl_->server.bind_to_any_port(address.host)
                                     : (impl_->server.bind_to_port(address.host, address.port) ? address.port : -1);
  if (port > 0) return port;
  const std::string shown = address.host.find(':') == std::string::npos ? address.host : "[" + address.host + "]";
  const std::string reason = errno != 0 ? std::strerror(errno) : "the address cannot be taken";
  return Status::failure("cannot listen on " + shown + ":" + std::to_string(address.port) + ": " + reason);
}

void HttpServer::serve() {
  impl_->serving = true;
  if (!impl_->stopRequested) impl_->server.listen_after_bind();
  impl_->finished = true;
}

void HttpServer::stop() {
  if (impl_->stopRequested.exchange(true) || !impl_->serving) return;
  // serve() is running or about to: the library stops only a server that
  // has started listening.
  while (!impl_->server.is_running()) {
    if (impl_->finished) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->server.stop();
}
