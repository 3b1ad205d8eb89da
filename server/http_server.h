#pragma once

// The board on a socket: cpp-httplib's server turned into HttpRequests for
// a BoardApp and its HttpResponses back. It reads no body beyond
// kLargestSubmissionBytes (a larger one is refused as 413 without being
// kept), sends with TCP_NODELAY (or each answer would wait 40 ms for the
// client's acknowledgement), serves many connections at once from a thread
// pool, and stops gracefully: no new connections, the requests in flight
// answered.

#include <memory>
#include <string>

#include "results/status.h"
#include "server/board_app.h"
#include "server/server_options.h"

class HttpServer {
 public:
  explicit HttpServer(BoardApp& app);
  ~HttpServer();

  // Takes the address; a failure reads "cannot listen on HOST:PORT: reason".
  // Returns the port taken (the free one chosen for port 0).
  StatusOr<int> bind(const ListenAddress& address);

  // Serves the bound address until stop(); returns once the requests in
  // flight have been answered.
  void serve();

  // Asks serve() to return; from any thread, also before serve() has
  // started (serve() then returns at once). Only the first call counts.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
