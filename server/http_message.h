#pragma once

// A request and a response as the board's handlers see them, free of the
// HTTP library: the handlers are plain functions of a request and the
// store, so the tests call them without a socket.

#include <map>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method;  // "GET", "POST", "DELETE", ...
  std::string path;    // "/api/v1/results/0a1b...", without the query
  std::map<std::string, std::string> query;  // decoded parameters; the first of a repeated name
  // Header names in lower case ("content-type", "authorization").
  std::map<std::string, std::string> headers;
  std::string body;
  std::string clientAddress;  // the peer's address, for the rate limit

  // The header's value, "" when absent.
  std::string header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::string body;
};
