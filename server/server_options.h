#pragma once

// The command line of vorlandine-server, read with CLI11:
//   vorlandine-server [--listen HOST:PORT] [--db URL] [--tokens FILE]
//                     [--admin-tokens FILE] [--rate-limit N] [--version] [--help]
//   vorlandine-server hash-token      (a token on stdin, its tokens-file line on stdout)

#include <optional>
#include <string>
#include <string_view>

#include "results/status.h"

// Where the board listens: a host name or address ("127.0.0.1", "::1",
// "localhost") and a port, 0 for any free one.
struct ListenAddress {
  std::string host;
  int port = 0;
};

// "HOST:PORT" or "[IPv6]:PORT", the port 0 to 65535; a failure says what
// is wrong with it.
StatusOr<ListenAddress> parseListenAddress(std::string_view text);

// What the command line asks for.
struct ServerOptions {
  bool hashToken = false;  // the hash-token subcommand
  ListenAddress listen{"127.0.0.1", 8080};
  std::string database = "sqlite:vorlandine-results.sqlite";
  std::optional<std::string> tokensFile;       // --tokens
  std::optional<std::string> adminTokensFile;  // --admin-tokens
  int rateLimit = 600;                         // --rate-limit: submissions a minute per client address, 0 for none
};

enum class ServerParseOutcome {
  Run,      // options holds what to do
  Help,     // text holds the help or version text for stdout; exit 0
  Invalid,  // text holds one line for stderr; exit 2
};

struct ServerParseResult {
  ServerParseOutcome outcome = ServerParseOutcome::Run;
  ServerOptions options;
  std::string text;
};

// Reads the arguments (argv[0] is the program's name); prints nothing. An
// unknown option, a missing or malformed value, a value out of range or an
// argument that is no option is Invalid, its line starting
// "vorlandine-server: ".
ServerParseResult parseServerOptions(int argc, const char* const* argv);

// "vorlandine-server 1.0.0".
std::string serverVersionLine();
