#include "server/board_pages.h"

std::optional<HttpResponse> handleBoardPage(const HttpRequest& request, ResultStore& store) {
  (void)request;
  (void)store;
  return std::nullopt;
}
