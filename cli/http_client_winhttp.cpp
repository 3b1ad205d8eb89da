// The HTTP client of Windows: WinHTTP, so that https trusts what the
// system trusts and requests go through the system's proxy.

#include <windows.h>
#include <winhttp.h>

#include <string_view>

#include "app/version.h"
#include "cli/http_client.h"

namespace {

// A WinHTTP handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
  return converted;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                      nullptr);
  return converted;
}

// The last WinHTTP error as one of ours.
TransportError lastError(const BoardUrl& url, std::chrono::seconds timeout) {
  const DWORD code = GetLastError();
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
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return {TransportFailure::Other, "no TLS connection (does the server speak https on that port?)"};
    default: break;
  }
  return {TransportFailure::Other, "the request failed (WinHTTP error " + std::to_string(code) + ")"};
}

// The system's proxy settings, as Windows 8.1 and later give them (the
// automatic configuration included); older systems know only the default
// proxy.
HINTERNET openSession() {
  const std::wstring agent = wide("vorlandine-cli/" + std::string(kVorlandineVersion));
  HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session != nullptr) return session;
  return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                     WINHTTP_NO_PROXY_BYPASS, 0);
}

// "Name: value" lines after the status line.
HttpFields fieldsOf(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  raw.resize(size / sizeof(wchar_t));
  const std::string text = narrow(raw);
  HttpFields fields;
  std::size_t start = text.find("\r\n");
  while (start != std::string::npos && start + 2 < text.size()) {
    const std::size_t end = text.find("\r\n", start + 2);
    const std::string line = text.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      fields.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    start = end;
  }
  return fields;
}

class WindowsClient : public HttpClient {
 public:
  HttpOutcome post(const BoardUrl& url, const std::string& body, const HttpFields& fields,
                   std::chrono::seconds timeout) override {
    const Handle session(openSession());
    if (!session) return lastError(url, timeout);
    const int milliseconds = static_cast<int>(std::chrono::milliseconds(timeout).count());
    WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    const Handle connection(WinHttpConnect(session.get(), wide(url.host).c_str(),
                                           static_cast<INTERNET_PORT>(url.port), 0));
    if (!connection) return lastError(url, timeout);
    const Handle request(WinHttpOpenRequest(connection.get(), L"POST", wide(url.path).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            url.https ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return lastError(url, timeout);
    // A redirect is an answer for the caller to report, never followed
    // with the body.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    std::string lines;
    for (const auto& [name, value] : fields) lines += name + ": " + value + "\r\n";
    const std::wstring headers = wide(lines);
    if (!WinHttpAddRequestHeaders(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return lastError(url, timeout);
    }
    const auto length = static_cast<DWORD>(body.size());
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<char*>(body.data()), length,
                            length, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
      return lastError(url, timeout);
    }

    HttpReply reply;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      return lastError(url, timeout);
    }
    reply.status = static_cast<int>(status);
    reply.fields = fieldsOf(request.get());
    for (;;) {
      char buffer[8192];
      DWORD read = 0;
      if (!WinHttpReadData(request.get(), buffer, sizeof buffer, &read)) return lastError(url, timeout);
      if (read == 0) break;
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
