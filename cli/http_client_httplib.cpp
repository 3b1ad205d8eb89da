// The HTTP client of Linux: the HTTP library, with OpenSSL for https.

#include <httplib.h>
#include <openssl/x509.h>

#include "cli/http_client.h"

namespace {

// The library's error as one of ours, said in words a user can act on.
TransportError transportError(httplib::Error error, const httplib::ClientImpl& client, const BoardUrl& url,
                              std::chrono::seconds timeout) {
  // Built once for the two messages that name the limit; a 30 s timeout gives " within 30 s".
  const std::string within = " within " + std::to_string(timeout.count()) + " s";
  switch (error) {
    case httplib::Error::Connection:
      return {TransportFailure::Unreachable, "could not connect to " + hostHeader(url)};
    case httplib::Error::ConnectionTimeout:
      return {TransportFailure::TimedOut, "no connection to " + hostHeader(url) + within};
    case httplib::Error::Read:
      return {TransportFailure::Broken, "no whole answer: the connection closed, or nothing came" + within};
    case httplib::Error::Write:
      return {TransportFailure::Broken, "the connection closed while the result was sent"};
    case httplib::Error::SSLServerVerification: {
      // The downcast relies on this error coming only from a client made as httplib::SSLClient,
      // which post creates exactly when the URL is https.
      const auto& tls = static_cast<const httplib::SSLClient&>(client);
      // OpenSSL's result of the chain check: X509_V_OK means the chain was trusted, so the failure
      // was the match against the host name; any other value is turned into OpenSSL's own text for
      // that chain error.
      const long verified = tls.get_openssl_verify_result();
      return {TransportFailure::Untrusted,
              verified == X509_V_OK ? "the server's certificate is not for " + url.host
                                    : std::string("the server's certificate is not trusted: ") +
                                          X509_verify_cert_error_string(verified)};
    }
    case httplib::Error::SSLConnection:
      return {TransportFailure::Other, "no TLS connection (does the server speak https on that port?)"};
    case httplib::Error::SSLLoadingCerts:
      return {TransportFailure::Other, "the system's trusted certificates could not be loaded"};
    case httplib::Error::Canceled:
      // Canceled comes from the content receiver in send, which refuses a chunk once the body
      // would pass kLongestReplyBody; the Windows client reports that case with the same words.
      return {TransportFailure::Other, "the answer is longer than any board's"};
    default: break;
  }
  // Every other library error keeps the library's own name for it, so nothing is reported without
  // some cause.
  return {TransportFailure::Other, "the request failed (" + httplib::to_string(error) + ")"};
}

// Each post builds a fresh client for one request and drops it when the request returns, so no
// connection is reused between posts.
class LibraryClient : public HttpClient {
 public:
  HttpOutcome post(const BoardUrl& url, const std::string& body, const HttpFields& fields,
                   std::chrono::seconds timeout) override {
    // Both branches hand their client to send as an httplib::ClientImpl, so the settings and the
    // request are written once for plain and TLS connections.
    if (url.https) {
      httplib::SSLClient client(url.host, url.port);
      return send(client, url, body, fields, timeout);
    }
    httplib::ClientImpl client(url.host, url.port);
    return send(client, url, body, fields, timeout);
  }

 private:
  static HttpOutcome send(httplib::ClientImpl& client, const BoardUrl& url, const std::string& body,
                          const HttpFields& fields, std::chrono::seconds timeout) {
    // Without it a request's body waits for Nagle's delay, 40 ms a request.
    client.set_tcp_nodelay(true);
    // The one timeout is given separately to connecting, reading and writing, and each limits only
    // its own phase.
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    // A redirect comes back as the reply with its status and fields, and the body is never sent on
    // to another place.
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);

    httplib::Request request;
    request.method = "POST";
    request.path = url.path;
    // The port in the Host field only when it is not the scheme's own, and an
    // IPv6 host in brackets, which the library would not do itself.
    request.set_header("Host", hostHeader(url));
    for (const auto& [name, value] : fields) request.set_header(name, value);
    request.body = body;
    std::string answer;
    // The receiver takes the body in place of response.body; the offset and total arguments go
    // unused. It checks before appending, so the answer never exceeds kLongestReplyBody: with 10
    // bytes of room left, a 20-byte chunk is refused whole and the request ends as Canceled.
    request.content_receiver = [&answer](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
      if (answer.size() + length > kLongestReplyBody) return false;
      answer.append(data, length);
      return true;
    };

    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    // On failure the library fills `error`, which transportError turns into a message; the
    // response is then ignored.
    if (!client.send(request, response, error)) return transportError(error, client, url, timeout);
    // The body comes from `answer`, which the receiver filled, and the header fields are copied in
    // the order of the response's header map.
    HttpReply reply{response.status, std::move(answer), {}};
    for (const auto& [name, value] : response.headers) reply.fields.emplace_back(name, value);
    return reply;
  }
};

}  // namespace

std::unique_ptr<HttpClient> systemHttpClient() { return std::make_unique<LibraryClient>(); }
