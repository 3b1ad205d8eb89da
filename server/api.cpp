/*
 * Builds the results API's JSON answers from a ResultStore. Each handler reads its input, asks the
 * store, and turns a failed Status into a 503 whose message travels separately in ApiAnswer for
 * the log. Query parameters are checked by readFilter, which both list handlers share, and the
 * checks run before the store is touched. A bad value becomes a 400 naming the field. A submission
 * is admitted by admitSubmission before it is put, and the put's outcome chooses between 201 and
 * 200.
 */
#include "server/api.h"

#include <charconv>
#include <optional>
#include <set>

#include "results/validation.h"

namespace {

constexpr const char* kStoreUnavailable = "the database is unavailable; try again later";

// The client only ever sees the fixed text. The store's own message goes into storeFailure, for
// the board's log.
ApiAnswer storeFailed(const Status& status) { return {errorResponse(503, kStoreUnavailable), status.message()}; }

ApiAnswer fieldError(const std::string& error, const std::string& field) {
  return {jsonResponse(400, {{"error", error}, {"field", field}}), {}};
}

// resultPage is the board's HTML page and resultResource is the API path. filedResponse puts the
// first in "url" and the second in Location.
std::string resultPage(const std::string& resultId) { return "/results/" + resultId; }

std::string resultResource(const std::string& resultId) { return "/api/v1/results/" + resultId; }

// {"id", "url"} and the Location of a filed result.
HttpResponse filedResponse(int status, const std::string& resultId) {
  HttpResponse response = jsonResponse(status, {{"id", resultId}, {"url", resultPage(resultId)}});
  response.headers.emplace_back("Location", resultResource(resultId));
  return response;
}

// "tag" is JSON null when the result has none, and "url" lets a list entry link straight to the
// result's page.
ResultJson summaryOf(const StoredResult& stored) {
  const IndexedResult& result = stored.result;
  return {{"result_id", result.resultId},
          {"created_at", result.createdAt},
          {"received_at", stored.receivedAt},
          {"processor_model", result.processorModel},
          {"number_of_processors", result.processorCount},
          {"threads", result.threads},
          {"runs", result.runs},
          {"index", result.index},
          {"tag", result.tag ? ResultJson(*result.tag) : ResultJson()},
          {"program_version", result.programVersion},
          {"platform", result.platform},
          {"url", resultPage(result.resultId)}};
}

// A query parameter's value; empty when it is absent or empty.
std::optional<std::string> parameter(const HttpRequest& request, const std::string& name) {
  const auto found = request.query.find(name);
  // Treating an empty value as absent means "?tag=" filters nothing instead of failing the tag
  // check.
  if (found == request.query.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

// A whole number from `lowest` to `highest`, in decimal digits only.
std::optional<int> wholeNumber(const std::string& text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text is never empty here, because parameter() drops empty values, so reading text[0] is
  // sound. "12x" stops short of the end and fails, a value beyond int gives a range error, and a
  // leading sign is refused outright.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') {
    return std::nullopt;
  }
  // For example, "0" for threads parses but is outside 1 to 1024, so it is refused.
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Reads the filter parameters; the first bad one as a 400.
std::optional<ApiAnswer> readFilter(const HttpRequest& request, const std::set<std::string>& known,
                                    ResultFilter& filter) {
  // Any query name outside `known` fails before any value is read. The message lists the names in
  // the set's sorted order, e.g. "cursor, limit, processor, tag, threads".
  for (const auto& entry : request.query) {
    if (known.count(entry.first) != 0) continue;
    std::string names;
    for (const std::string& name : known) names += (names.empty() ? "" : ", ") + name;
    return fieldError("an unknown parameter; these are known: " + names, entry.first);
  }
  // The processor value is copied as given, with no check like those on tag and threads.
  if (known.count("processor") != 0) filter.processorModel = parameter(request, "processor");
  if (const auto tag = parameter(request, "tag")) {
    if (!isValidTag(*tag)) return fieldError("not a tag (1 to 64 of A-Z a-z 0-9 . _ + -)", "tag");
    filter.tag = tag;
  }
  if (const auto threads = parameter(request, "threads")) {
    filter.threads = wholeNumber(*threads, 1, 1024);
    if (!filter.threads) return fieldError("threads must be a whole number from 1 to 1024", "threads");
  }
  return std::nullopt;
}

}  // namespace

HttpResponse jsonResponse(int status, const ResultJson& body) {
  HttpResponse response;
  response.status = status;
  response.contentType = "application/json";
  // With indent -1 the body is compact. Passing false keeps non-ASCII characters as UTF-8 rather
  // than escaping them.
  response.body = body.dump(-1, ' ', false, ResultJson::error_handler_t::replace);
  return response;
}

HttpResponse errorResponse(int status, const std::string& error) { return jsonResponse(status, {{"error", error}}); }

SubmissionAnswer submitResult(const HttpRequest& request, ResultStore& store, const std::string& receivedAt) {
  Admission admission = admitSubmission(request.header("content-type"), request.header("content-length"), request.body);
  if (const auto* refused = std::get_if<SubmissionRejection>(&admission)) {
    ResultJson body = {{"error", refused->error}};
    // Only a 400 names the offending field; 413 and 415 carry just the error.
    if (refused->status == 400) body["field"] = refused->field;
    // The rejection reason becomes the outcome, so the board counts it among rejections.
    return {{jsonResponse(refused->status, body), {}}, refused->reason};
  }
  const IndexedResult& result = std::get<IndexedResult>(admission);
  const StatusOr<PutOutcome> put = store.put(result, receivedAt);
  // A store failure is counted as the rejection storeFailed, not as a put outcome.
  if (!put.ok()) return {storeFailed(put.status()), RejectionReason::storeFailed};
  // Any outcome other than stored, such as a result_id filed before, answers 200 with the same id
  // and url rather than an error.
  const int status = put.value() == PutOutcome::stored ? 201 : 200;
  return {{filedResponse(status, result.resultId), {}}, put.value()};
}

ApiAnswer getResult(const std::string& resultId, ResultStore& store) {
  const StatusOr<std::optional<StoredResult>> found = store.get(resultId);
  if (!found.ok()) return storeFailed(found.status());
  if (!found.value()) return {errorResponse(404, "no result with this id"), {}};
  const StoredResult& stored = *found.value();
  // The stored bytes are parsed again, and a parse failure is a 500. Its message rides in
  // storeFailure so that it reaches the log.
  StatusOr<ResultJson> document = parseResultBytes(stored.result.document);
  if (!document.ok()) return {errorResponse(500, "the stored document cannot be read"), document.message()};
  ResultJson whole = std::move(document).value();
  // This sets received_at after parsing, so it replaces any member of that name that the document
  // already had.
  whole["received_at"] = stored.receivedAt;
  return {jsonResponse(200, whole), {}};
}

ApiAnswer listResults(const HttpRequest& request, ResultStore& store) {
  ResultPageQuery query;
  // limit and cursor are in the known set only so that readFilter lets them through; they are
  // parsed here.
  if (auto refused = readFilter(request, {"processor", "tag", "threads", "limit", "cursor"}, query.filter)) {
    return *refused;
  }
  if (const auto limit = parameter(request, "limit")) {
    const std::optional<int> value = wholeNumber(*limit, 1, kMaxResultPageLimit);
    if (!value) return fieldError("limit must be a whole number from 1 to " + std::to_string(kMaxResultPageLimit), "limit");
    query.limit = *value;
  }
  query.cursor = parameter(request, "cursor");
  // Any failure that checkResultPageQuery reports is charged to the "cursor" field.
  if (Status checked = checkResultPageQuery(query); !checked.ok()) return fieldError(checked.message(), "cursor");
  const StatusOr<ResultPage> page = store.list(query);
  if (!page.ok()) return storeFailed(page.status());
  ResultJson results = ResultJson::array();
  for (const StoredResult& stored : page.value().results) results.push_back(summaryOf(stored));
  const auto& next = page.value().nextCursor;
  // next_cursor is null when the store gives no further page.
  return {jsonResponse(200, {{"results", results}, {"next_cursor", next ? ResultJson(*next) : ResultJson()}}), {}};
}

ApiAnswer listProcessors(const HttpRequest& request, ResultStore& store) {
  ResultFilter filter;
  if (auto refused = readFilter(request, {"tag", "threads"}, filter)) return *refused;
  const StatusOr<std::vector<ProcessorSummary>> summaries = store.processors(filter);
  if (!summaries.ok()) return storeFailed(summaries.status());
  ResultJson processors = ResultJson::array();
  for (const ProcessorSummary& summary : summaries.value()) {
    processors.push_back({{"processor_model", summary.processorModel},
                          {"results", summary.results},
                          {"median_index", summary.medianIndex},
                          {"best_index", summary.bestIndex}});
  }
  // Rows 1 to 19 of any ranking: the reference processors in the chart's order.
  const ResultJson rows = rankingRowsFor(0);
  ResultJson reference = ResultJson::array();
  // Each kept row is cut down to its label and score.
  for (std::size_t row = 1; row < rows.size(); ++row) {
    reference.push_back({{"label", rows[row].at("label")}, {"score", rows[row].at("score")}});
  }
  return {jsonResponse(200, {{"processors", processors}, {"reference", reference}}), {}};
}

ApiAnswer deleteResult(const std::string& resultId, ResultStore& store) {
  const StatusOr<bool> removed = store.remove(resultId);
  if (!removed.ok()) return storeFailed(removed.status());
  if (!removed.value()) return {errorResponse(404, "no result with this id"), {}};
  HttpResponse response;
  response.status = 204;
  // A 204 carries no body, so no content type is sent with it.
  response.contentType.clear();
  return {response, {}};
}

ApiAnswer health(ResultStore& store) {
  const Status ping = store.ping();
  // The body says only "unavailable", and the ping's message goes to the log through storeFailure.
  if (!ping.ok()) return {jsonResponse(503, {{"status", "unavailable"}}), ping.message()};
  return {jsonResponse(200, {{"status", "ok"}}), {}};
}
