// vorlandine-server: the VORLANdine results board. Everything but the
// process itself (its signals, its streams, its exit code) is in the
// board's library.

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "server/board_app.h"
#include "server/http_server.h"
#include "server/server_options.h"
#include "server/storage.h"
#include "server/tokens.h"
#ifdef VORLANDINE_BOARD_PAGES
#include "server/board_pages.h"
#endif

namespace {

constexpr int kCannotStart = 1;
constexpr int kBadCommandLine = 2;
constexpr std::size_t kLongestToken = 4096;

int failure(const std::string& why) {
  std::cerr << "vorlandine-server: " << why << "\n";
  return kCannotStart;
}

// hash-token: the first line on stdin is the token (surrounding blanks and
// the line's end are not part of it, as in an Authorization header); its
// line for a tokens file goes to stdout.
int hashToken() {
  std::string line;
  std::getline(std::cin, line);
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return failure("hash-token: no token on the first line of standard input");
  const std::string token = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  if (token.size() > kLongestToken) return failure("hash-token: a token of more than 4096 bytes");
  std::cout << tokenHashLine(token) << "\n";
  return 0;
}

StatusOr<BoardSettings> boardSettings(const ServerOptions& options) {
  BoardSettings settings;
  settings.submissionsPerMinute = options.rateLimit;
  for (auto [file, tokens] : {std::pair{&options.tokensFile, &settings.submitTokens},
                              std::pair{&options.adminTokensFile, &settings.adminTokens}}) {
    if (!*file) continue;
    StatusOr<TokenSet> loaded = TokenSet::load(**file);
    if (!loaded.ok()) return loaded.status();
    *tokens = std::move(loaded).value();
  }
  return settings;
}

PageHandler boardPages() {
#ifdef VORLANDINE_BOARD_PAGES
  return handleBoardPage;
#else
  return {};
#endif
}

// Serves until SIGTERM or SIGINT, which only a thread of its own waits for:
// both are blocked in every other thread, so that none is cut short.
int serve(const ServerOptions& options, const sigset_t& stopSignals) {
  StatusOr<BoardSettings> settings = boardSettings(options);
  if (!settings.ok()) return failure(settings.message());
  StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(options.database);
  if (!opened.ok()) return failure(opened.message());
  const std::unique_ptr<ResultStore> store = std::move(opened).value();
  BoardApp app(*store, std::move(settings).value(), BoardClocks::system(), std::cerr, boardPages());
  HttpServer server(app);
  const StatusOr<int> port = server.bind(options.listen);
  if (!port.ok()) return failure(port.message());
  const std::string& host = options.listen.host;
  std::cerr << serverVersionLine() << ": listening on "
            << (host.find(':') == std::string::npos ? host : "[" + host + "]") << ":" << port.value() << std::endl;
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  server.serve();
  // Served to the end without a signal: the waiting thread is woken by one.
  server.stop();
  kill(getpid(), SIGTERM);
  stopper.join();
  std::cerr << "vorlandine-server: stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ServerParseResult parsed = parseServerOptions(argc, argv);
  if (parsed.outcome == ServerParseOutcome::Help) {
    std::cout << parsed.text;
    return 0;
  }
  if (parsed.outcome == ServerParseOutcome::Invalid) {
    std::cerr << parsed.text << "\n";
    return kBadCommandLine;
  }
  if (parsed.options.hashToken) return hashToken();
  // A client gone away must not end the board (the HTTP library sends with
  // MSG_NOSIGNAL; the log's stream may be a pipe).
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return serve(parsed.options, stopSignals);
}
