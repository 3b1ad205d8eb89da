#pragma once

// Where a results board is: the base URL a user gives to --submit or --to,
// and the addresses made from it.

#include <string>
#include <string_view>

#include "results/status.h"

// A board's base URL, or an address under it, taken apart.
struct BoardUrl {
  bool https = false;
  std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
  int port = 80;     // 1 to 65535; 80 or 443 when the URL names none
  std::string path;  // "" or "/prefix" (no trailing slash); "/prefix/api/v1/results" for an endpoint
};

// The board at `text`: http:// or https:// (any case), a host (a name, an
// IPv4 address or a bracketed IPv6 one), an optional port, and an optional
// path prefix, whose trailing slashes are dropped. A failure names what is
// wrong: another scheme, no host, a bad port, a user or password in the URL
// (a token goes in --token-file, never on a command line), a query or
// fragment, or a character a URL cannot hold as it is (a space, a control
// character).
StatusOr<BoardUrl> parseBoardUrl(std::string_view text);

// "https://host[:port][/prefix]": the port only when it is not the scheme's
// own, an IPv6 host in brackets.
std::string urlText(const BoardUrl& url);

// The Host header's value for `url`: the host (bracketed when IPv6) and the
// port when it is not the scheme's own.
std::string hostHeader(const BoardUrl& url);

// The address submissions are posted to: the board's prefix followed by
// "/api/v1/results".
BoardUrl resultsEndpoint(const BoardUrl& board);

// The page of a submitted result as a user may open it, from the "url" the
// board answered: an absolute http(s) URL as it is; a path, which the board
// gives from its own root, under the board's base URL (so that a board
// behind a proxy's prefix is reached through it); nothing, the board's
// "/results/" and `id`.
std::string resultPage(const BoardUrl& board, std::string_view answeredUrl, std::string_view id);
