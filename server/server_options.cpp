/*
 * Parses the server's command line with CLI11 into ServerOptions, or into help, version or
 * one-line error text, and prints nothing itself. The option values are read as strings, including
 * the defaults, and then checked by parseListenAddress and wholeNumber. That way a default and a
 * typed value pass the same checks. The hash-token subcommand takes none of the server's options.
 */
#include "server/server_options.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "app/version.h"

namespace {

// The highest value --rate-limit accepts.
constexpr int kMostSubmissionsPerMinute = 1'000'000;

constexpr std::string_view kFooter =
    "Examples:\n"
    "  vorlandine-server                                   a board on 127.0.0.1:8080, results in\n"
    "                                                      ./vorlandine-results.sqlite\n"
    "  vorlandine-server --listen 0.0.0.0:8080 --tokens /etc/vorlandine/tokens\n"
    "                                                      submissions need a token\n"
    "  vorlandine-server --db postgresql://board@db.example.org/results\n"
    "                                                      one of several boards on one PostgreSQL\n"
    "  head -c 32 /dev/urandom | base64 | tee board.token | vorlandine-server hash-token >>tokens\n"
    "                                                      a new token, its hash added to a tokens file\n"
    "\n"
    "A tokens file holds one \"sha256:\" and 64 hexadecimal digits a line, as hash-token prints\n"
    "them; '#' starts a comment. Clients send Authorization: Bearer TOKEN.\n"
    "Exit codes: 0 stopped by SIGTERM or SIGINT, 1 could not start (the address, the\n"
    "database, a tokens file), 2 bad command line.\n";

// One line, whatever CLI11 wrote.
std::string oneLine(std::string message) {
  // CLI11 messages may span lines: line feeds become spaces and trailing spaces are dropped, so
  // the result fits on one stderr line.
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

ServerParseResult invalid(const std::string& line) {
  ServerParseResult result;
  result.outcome = ServerParseOutcome::Invalid;
  result.text = oneLine("vorlandine-server: " + line);
  return result;
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  // Only plain digits pass, so "-1", "+5" and " 5" are refused before from_chars runs.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for an int make from_chars report out of range, so "99999999999" is refused
  // like any other out-of-range value.
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

StatusOr<ListenAddress> parseListenAddress(std::string_view text) {
  // Splits at the last colon, so "[::1]:8080" yields host "[::1]" and port text "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return Status::failure("\"" + std::string(text) + "\" is not HOST:PORT");
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return Status::failure("\"" + std::string(text) + "\": an IPv6 address goes in brackets, [::1]:8080");
  }
  // Catches ":8080" and also "[]:8080", which is empty once the brackets are stripped.
  if (host.empty()) return Status::failure("\"" + std::string(text) + "\" names no host");
  const std::optional<int> port = wholeNumber(text.substr(colon + 1), 0, 65535);
  if (!port) return Status::failure("\"" + std::string(text) + "\": the port must be 0 to 65535");
  return ListenAddress{std::string(host), *port};
}

std::string serverVersionLine() { return "vorlandine-server " + std::string(kVorlandineVersion); }

ServerParseResult parseServerOptions(int argc, const char* const* argv) {
  CLI::App app("The VORLANdine results board: takes results that vorlandine-cli submits, checks them, keeps "
               "them in a database and shows them on web pages.",
               "vorlandine-server");
  app.set_version_flag("--version", serverVersionLine(), "Print the version and exit");
  // Accepts at most one subcommand; without one, the server runs.
  app.require_subcommand(0, 1);

  // The defaults are strings so that they are parsed and checked below exactly like typed values.
  std::string listen = "127.0.0.1:8080";
  std::string rateLimit = "600";
  ServerOptions options;
  std::string tokensFile;
  std::string adminTokensFile;
  app.add_option("--listen", listen, "The address and port to serve on (default 127.0.0.1:8080; port 0: any free one)")
      ->type_name("HOST:PORT");
  app.add_option("--db", options.database,
                 "The database: sqlite:PATH or postgresql://... (default sqlite:vorlandine-results.sqlite)")
      ->type_name("URL");
  app.add_option("--tokens", tokensFile, "Submissions need one of the tokens whose hashes FILE holds")
      ->type_name("FILE");
  app.add_option("--admin-tokens", adminTokensFile, "Deleting a result needs one of the tokens whose hashes FILE holds")
      ->type_name("FILE");
  app.add_option("--rate-limit", rateLimit,
                 "Submissions a minute from one client address, in bursts of up to N (default 600; 0: no limit)")
      ->type_name("N");
  CLI::App* hashToken = app.add_subcommand("hash-token", "Read a token (the first line on stdin) and print its line for a tokens file");
  app.footer(std::string(kFooter));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // "hash-token --help" shows the subcommand's own help rather than the program's.
    return {ServerParseOutcome::Help, {}, hashToken->parsed() ? hashToken->help() : app.help()};
  } catch (const CLI::CallForVersion& version) {
    // The version text is serverVersionLine(), given to the flag above.
    return {ServerParseOutcome::Help, {}, version.what() + std::string("\n")};
  } catch (const CLI::ParseError& error) {
    return invalid(error.what());
  }

  options.hashToken = hashToken->parsed();
  if (options.hashToken) {
    // app.count counts only options given on the command line, so the defaults do not trip this
    // check.
    for (const char* option : {"--listen", "--db", "--tokens", "--admin-tokens", "--rate-limit"}) {
      if (app.count(option) > 0) return invalid(std::string(option) + " does not go with hash-token");
    }
  }
  // Runs for hash-token too; the default address always passes.
  StatusOr<ListenAddress> address = parseListenAddress(listen);
  if (!address.ok()) return invalid("--listen: " + address.message());
  options.listen = std::move(address).value();
  const std::optional<int> perMinute = wholeNumber(rateLimit, 0, kMostSubmissionsPerMinute);
  if (!perMinute) {
    return invalid("--rate-limit: \"" + rateLimit + "\" is not a whole number from 0 to " +
                   std::to_string(kMostSubmissionsPerMinute));
  }
  options.rateLimit = *perMinute;
  // Only an empty URL is refused here; the scheme is not checked.
  if (options.database.empty()) return invalid("--db: an empty URL");
  // Left unset when the option is absent; an explicitly given empty FILE is kept as an empty
  // string.
  if (app.count("--tokens") > 0) options.tokensFile = tokensFile;
  if (app.count("--admin-tokens") > 0) options.adminTokensFile = adminTokensFile;
  return {ServerParseOutcome::Run, std::move(options), {}};
}
