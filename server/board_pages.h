#pragma once

// The board's pages: server-rendered HTML and SVG that read without
// JavaScript, and the program's own results screen as a PNG picture. Every
// string that came in a document is escaped before it reaches a page; the
// pages carry no script and no inline style (the server's
// Content-Security-Policy forbids both), their look comes from /board.css.

#include <optional>
#include <string_view>

#include "server/http_message.h"
#include "server/storage.h"

// The page that a GET (or a HEAD) of request.path asks for:
//   /                          processors by median index and the newest
//                              results; ?tag=, ?threads= and ?processor=
//                              narrow both
//   /board.css                 the pages' one stylesheet
//   /favicon.svg               the pages' icon
//   /results/{id}              one result: machine, diagnostics, runs, its place
//   /results/{id}/screen.png   the window program's results screen for it,
//                              with a Cache-Control that keeps it for good
//   /compare/{a}/{b}           the comparison of two results
// An unknown id gives a 404 page, a bad filter a 400 page, a store that
// fails a 503 page (the store's message is not shown). Empty for a path
// that is none of these, or another method: the caller answers it as it
// answers any unknown path.
std::optional<HttpResponse> handleBoardPage(const HttpRequest& request, ResultStore& store);

// The text of the pages' one stylesheet (server/board.css, built into the
// program), as /board.css serves it.
std::string_view boardStylesheet();
