#pragma once

// API v1 of the results board, JSON in and out. Each handler is a plain
// function of the request and the store; the board (board_app.h) routes to
// them after its rate limit and its tokens. The answers:
//   POST /api/v1/results            201 {"id", "url"} with Location, or 200 with the same for a
//                                   result_id filed before; 400 {"error", "field"}, 413, 415 {"error"}
//   GET /api/v1/results/{id}        200 the document as filed, its members in their order, with
//                                   "received_at" added last; 404
//   GET /api/v1/results?processor=&tag=&threads=&limit=&cursor=
//                                   200 {"results": [summary...], "next_cursor": text or null},
//                                   newest received first; 400 {"error", "field": the parameter}
//   GET /api/v1/processors?tag=&threads=
//                                   200 {"processors": [{processor_model, results, median_index,
//                                   best_index}], "reference": [{label, score}] (the 19 reference
//                                   processors, highest first)}
//   DELETE /api/v1/results/{id}     204; 404
//   GET /healthz                    200 {"status": "ok"}, 503 {"status": "unavailable"}
// "id" is the result_id; "url" is the board's page of the result,
// "/results/{id}", and Location the API's resource, "/api/v1/results/{id}",
// both relative to the board's address (which a reverse proxy may change).
// A store that fails gives 503 {"error"}. An empty parameter counts as
// absent; a parameter of another name is a 400.

#include <string>
#include <variant>

#include "results/result_document.h"
#include "server/http_message.h"
#include "server/storage.h"
#include "server/submission.h"

// A JSON answer: the body compact, any byte that is not UTF-8 replaced.
HttpResponse jsonResponse(int status, const ResultJson& body);

// {"error": error} with this status.
HttpResponse errorResponse(int status, const std::string& error);

// What a handler answers, and for the board's log the store's failure line
// behind a 503 ("" otherwise).
struct ApiAnswer {
  HttpResponse response;
  std::string storeFailure;
};

// A submission's answer, and what became of it for the board's metrics.
struct SubmissionAnswer {
  ApiAnswer answer;
  std::variant<PutOutcome, RejectionReason> outcome;
};

// POST /api/v1/results: admits the body (submission.h) and files it,
// received at `receivedAt` ("2026-12-13T12:45:40Z").
SubmissionAnswer submitResult(const HttpRequest& request, ResultStore& store, const std::string& receivedAt);

// GET /api/v1/results/{id}.
ApiAnswer getResult(const std::string& resultId, ResultStore& store);

// GET /api/v1/results?...
ApiAnswer listResults(const HttpRequest& request, ResultStore& store);

// GET /api/v1/processors?...
ApiAnswer listProcessors(const HttpRequest& request, ResultStore& store);

// DELETE /api/v1/results/{id}, once the admin token has been checked.
ApiAnswer deleteResult(const std::string& resultId, ResultStore& store);

// GET /healthz.
ApiAnswer health(ResultStore& store);
