// The HTTP client of Windows: WinHTTP, so that https trusts what the
// system trusts and requests go through the system's proxy.

#include <windows.h>
#include <winhttp.h>

#include <optional>
#include <string_view>

#include "app/version.h"
#include "cli/http_client.h"

namespace {

// A WinHTTP handle, closed when it goes.
class Handle {
 public:
  // The handle is adopted; a null one, as a failed WinHTTP call returns, is kept so that operator
  // bool can report the failure.
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  // Copying is removed so that exactly one Handle owns a handle and closes it once.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  // The first call, with no buffer, returns the length needed in UTF-16 units; the second fills a
  // string of exactly that length. An empty text returns early because the conversion calls fail
  // on a zero length.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
  return converted;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  // Measured and then filled in two calls, as in wide, with UTF-8 as the target.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                      nullptr);
  return converted;
}

// What WinHTTP found wrong with the server's certificate
// (WINHTTP_CALLBACK_STATUS_FLAG_...), as one of ours; nothing when it found
// nothing.
std::optional<TransportError> certificateError(DWORD faults, const BoardUrl& url) {
  // The faults are tested in this order, so a certificate both for another host and expired is
  // reported as not for the host.
  if ((faults & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) != 0) {
    return TransportError{TransportFailure::Untrusted, "the server's certificate is not for " + url.host};
  }
  if ((faults & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) != 0) {
    return TransportError{TransportFailure::Untrusted, "the server's certificate has expired or is not valid yet"};
  }
  // Any fault bit other than the bare secure-channel error counts as an untrusted certificate; the
  // channel error alone yields nothing, so lastError falls back to the error code.
  if ((faults & ~WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) != 0) {
    return TransportError{TransportFailure::Untrusted, "the server's certificate is not trusted by the system"};
  }
  return std::nullopt;
}

// The last WinHTTP error as one of ours; `certificateFaults` as the
// secure-failure callback reported them.
TransportError lastError(const BoardUrl& url, std::chrono::seconds timeout, DWORD certificateFaults = 0) {
  // Read first, before anything else here can call the system and replace the thread's last error.
  const DWORD code = GetLastError();
  // Faults the callback noted take precedence over the code, because that code may only say the
  // secure channel failed.
  if (std::optional<TransportError> untrusted = certificateError(certificateFaults, url)) return *untrusted;
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return {TransportFailure::Unreachable, "the name " + url.host + " does not resolve"};
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return {TransportFailure::Unreachable, "could not connect to " + hostHeader(url)};
    case ERROR_WINHTTP_TIMEOUT:
      return {TransportFailure::TimedOut, "no whole answer within " + std::to_string(timeout.count()) + " s"};
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return {TransportFailure::Broken, "no whole answer: the connection closed"};
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      return {TransportFailure::Untrusted, "the server's certificate is not for " + url.host};
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return {TransportFailure::Untrusted, "the server's certificate has expired or is not valid yet"};
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_FAILURE:
      return {TransportFailure::Untrusted, "the server's certificate is not trusted by the system"};
    // Wine says this of a certificate it does not trust, too, without the
    // callback's faults.
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return {TransportFailure::Untrusted,
              "the TLS handshake failed (a certificate the system does not trust, or no https on that port)"};
    default: break;
  }
  // Any other code is given as its number, so the cause can still be looked up.
  return {TransportFailure::Other, "the request failed (WinHTTP error " + std::to_string(code) + ")"};
}

// The system's proxy settings, as Windows 8.1 and later give them (the
// automatic configuration included); older systems know only the default
// proxy.
HINTERNET openSession() {
  // The user agent names the program and its version on every request.
  const std::wstring agent = wide("vorlandine-cli/" + std::string(kVorlandineVersion));
  HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  // A null session from the automatic-proxy call is the sign to retry with the default proxy.
  if (session != nullptr) return session;
  return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                     WINHTTP_NO_PROXY_BYPASS, 0);
}

// Notes the faults of the server's certificate in the DWORD that the
// request's context points to. Windows says them only here: the error the
// call then returns may say no more than that the secure channel failed.
void CALLBACK onSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  // Only the secure-failure status with a place to write and a whole DWORD of flags is taken;
  // every other call is ignored.
  if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || context == 0 || information == nullptr ||
      length < sizeof(DWORD)) {
    return;
  }
  *reinterpret_cast<DWORD*>(context) = *static_cast<const DWORD*>(information);
}

// "Name: value" lines after the status line.
HttpFields fieldsOf(HINTERNET request) {
  // The first query, with no buffer, fails but sets `size` to the byte length of the header block.
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  // One character more than the reported bytes, so the terminator the second call writes still
  // fits.
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  // Cut back to the length the second call reports, which does not count the terminator.
  raw.resize(size / sizeof(wchar_t));
  const std::string text = narrow(raw);
  HttpFields fields;
  // Starting at the first line break skips the status line, so only the lines after it become
  // fields.
  std::size_t start = text.find("\r\n");
  // Each pass takes the text between two line breaks. A line without a colon, such as the empty
  // line that closes the block, is skipped. For "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n" the only
  // field is ("Server", "x").
  while (start != std::string::npos && start + 2 < text.size()) {
    const std::size_t end = text.find("\r\n", start + 2);
    const std::string line = text.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      // Spaces after the colon are left out of the value; a value made only of spaces becomes "".
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      fields.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    start = end;
  }
  return fields;
}

class WindowsClient : public HttpClient {
 public:
  // Every post opens its own session, connection and request, and the Handles close them on return
  // in the reverse order: request, connection, session.
  HttpOutcome post(const BoardUrl& url, const std::string& body, const HttpFields& fields,
                   std::chrono::seconds timeout) override {
    const Handle session(openSession());
    if (!session) return lastError(url, timeout);
    // The one timeout in milliseconds, given to name resolution, connecting, sending and receiving
    // alike; 30 s becomes 30000 each.
    const int milliseconds = static_cast<int>(std::chrono::milliseconds(timeout).count());
    WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    const Handle connection(WinHttpConnect(session.get(), wide(url.host).c_str(),
                                           static_cast<INTERNET_PORT>(url.port), 0));
    if (!connection) return lastError(url, timeout);
    // With no version given WinHTTP asks in HTTP/1.1; WINHTTP_FLAG_SECURE makes the request https.
    const Handle request(WinHttpOpenRequest(connection.get(), L"POST", wide(url.path).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            url.https ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return lastError(url, timeout);
    // A redirect is an answer for the caller to report, never followed
    // with the body.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    DWORD certificateFaults = 0;
    // The request's context is the address of `certificateFaults`, which onSecureFailure fills
    // during the send and receive below.
    auto context = reinterpret_cast<DWORD_PTR>(&certificateFaults);
    WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(request.get(), onSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

    std::string lines;
    // Each field becomes a "Name: value" line ending in CRLF, and the whole block is added in one
    // call; with the replace flag a field WinHTTP already set takes the caller's value.
    for (const auto& [name, value] : fields) lines += name + ": " + value + "\r\n";
    const std::wstring headers = wide(lines);
    if (!WinHttpAddRequestHeaders(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return lastError(url, timeout);
    }
    const auto length = static_cast<DWORD>(body.size());
    // The whole body goes as the request's optional data, and its length is given as the total, so
    // no further writes follow.
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<char*>(body.data()), length,
                            length, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
      // Only this failure passes the certificate faults, since only the send and receive can raise
      // the secure-failure callback.
      return lastError(url, timeout, certificateFaults);
    }

    HttpReply reply;
    DWORD status = 0;
    DWORD size = sizeof status;
    // The status is asked for as a number, so it arrives as a DWORD in place of text.
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      return lastError(url, timeout);
    }
    reply.status = static_cast<int>(status);
    reply.fields = fieldsOf(request.get());
    for (;;) {
      char buffer[8192];
      DWORD read = 0;
      // A read of zero bytes marks the end of the body; a failed read is reported from the last
      // error.
      if (!WinHttpReadData(request.get(), buffer, sizeof buffer, &read)) return lastError(url, timeout);
      if (read == 0) break;
      // Checked before appending, so the body never exceeds kLongestReplyBody; the message matches
      // the one the httplib client gives in the same case.
      if (reply.body.size() + read > kLongestReplyBody) {
        return TransportError{TransportFailure::Other, "the answer is longer than any board's"};
      }
      reply.body.append(buffer, read);
    }
    return reply;
  }
};

}  // namespace

std::unique_ptr<HttpClient> systemHttpClient() { return std::make_unique<WindowsClient>(); }
