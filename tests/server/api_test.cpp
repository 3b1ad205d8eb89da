// The board as a function of its requests: API v1, tokens, the rate limit
// on a virtual clock, the metrics and the request log, over a store in
// memory. Valid documents are real results of vorlandine-cli (the
// fixtures: --runs 3 --json, one of them with --threads 2, the machine's
// names replaced by examples).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "results/result_document.h"
#include "server/board_app.h"
#include "server/tokens.h"
#include "tests/server/memory_store.h"

namespace {

// Reads a fixture whole and in binary, so the posted bytes are exactly the file's.
// VORLANDINE_SERVER_FIXTURES names the folder. A file that cannot be opened gives an empty string.
std::string fixtureText(const std::string& name) {
  std::ifstream file(std::string(VORLANDINE_SERVER_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The same fixture parsed, for reading members such as result_id; posts use fixtureText, so the
// board always gets the file's own bytes.
ResultJson fixture(const std::string& name) { return ResultJson::parse(fixtureText(name)); }

const std::string kSingle = "single_thread.json";
const std::string kThreads = "two_threads.json";

// Two-space indentation: an edited document posts as new text, and whole-text comparisons of a
// read-back document only hold when both sides are dumped this same way.
std::string textOf(const ResultJson& document) { return document.dump(2); }

// A board over a store in memory, its clocks stopped until a test moves
// them, its log kept.
class Board {
 public:
  // BoardApp reads its two clocks through these lambdas, so a test moves time by changing
  // steadyNow or wallNow between requests: steady time drives the rate limit, wall time stamps
  // received_at and the log. store and log are declared before app_, so they are already built
  // when the app takes them.
  explicit Board(BoardSettings settings = {}, PageHandler pages = {})
      : app_(store, std::move(settings),
             {[this] { return steadyNow; }, [this] { return wallNow; }}, log, std::move(pages)) {}

  // Every request passes here. An empty client address is given a fixed example address so the
  // rate limit and the log always have one, and each response is kept in responses for
  // expectSecurityHeaders and the log test.
  HttpResponse send(HttpRequest request) {
    if (request.clientAddress.empty()) request.clientAddress = "192.0.2.7";
    HttpResponse response = app_.handle(request);
    responses.push_back(response);
    return response;
  }

  // emplace leaves a caller's own content-type in place; only a missing one becomes
  // application/json.
  HttpResponse post(const std::string& body, std::map<std::string, std::string> headers = {}) {
    headers.emplace("content-type", "application/json");
    // The request's fields in order: method, path, query, headers, body, client address.
    return send({"POST", "/api/v1/results", {}, headers, body, {}});
  }

  HttpResponse get(const std::string& path, std::map<std::string, std::string> query = {}) {
    return send({"GET", path, std::move(query), {}, {}, {}});
  }

  // An empty token sends no authorization header at all, which is how tests ask for a deletion
  // without credentials.
  HttpResponse remove(const std::string& id, const std::string& token = {}) {
    std::map<std::string, std::string> headers;
    if (!token.empty()) headers["authorization"] = "Bearer " + token;
    return send({"DELETE", "/api/v1/results/" + id, {}, headers, {}, {}});
  }

  // The count of one series of the metrics, 0 when it is not there.
  std::uint64_t metric(const std::string& series) {
    // A series is found only at the start of a line: the newline before its name and the space
    // after it keep a longer series with the same prefix from matching. The value starts just past
    // that space; for a 5-character series found at position p it is read from p + 7. A series on
    // the body's very first line is not found this way.
    const std::string text = get("/metrics").body;
    const std::size_t at = text.find("\n" + series + " ");
    if (at == std::string::npos) return 0;
    return std::stoull(text.substr(at + series.size() + 2));
  }

  // The rejected-submission counter for one reason, such as schema, too_large or unauthorized,
  // under the label form the board's metrics use.
  std::uint64_t rejections(const std::string& reason) {
    return metric("vorlandine_submissions_total{outcome=\"rejected\",reason=\"" + reason + "\"}");
  }

  // Public so tests can check what was filed and set failing to make store calls fail.
  MemoryStore store;
  // Collects the board's request lines and failure lines.
  std::ostringstream log;
  // Starts at the clock's epoch; only the differences a test adds matter.
  std::chrono::steady_clock::time_point steadyNow{};
  // 2026-12-13T12:00:00Z.
  std::chrono::system_clock::time_point wallNow{std::chrono::seconds(1'797'163'200)};
  // Every response in send order; the log test uses the kept bodies to know each response's byte
  // count.
  std::vector<HttpResponse> responses;

 private:
  // Declared last so every member it is built from is constructed first.
  BoardApp app_;
};

// Every API answer, errors included, is read as JSON, so tests take error and field from it.
ResultJson bodyOf(const HttpResponse& response) { return ResultJson::parse(response.body); }

// The name must match exactly, case included; the first header of that name wins, and a missing
// header gives an empty string.
std::string headerOf(const HttpResponse& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return "";
}

// Each response a board gave, whatever its status, must carry these three headers, so 404, 405,
// 415 and 503 answers are checked as well as successes.
void expectSecurityHeaders(const std::vector<HttpResponse>& responses) {
  for (const HttpResponse& response : responses) {
    EXPECT_EQ(headerOf(response, "Content-Security-Policy"),
              "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'self'; "
              "frame-ancestors 'none'")
        << response.status << " " << response.body;
    EXPECT_EQ(headerOf(response, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(headerOf(response, "Referrer-Policy"), "no-referrer");
  }
}

TEST(BoardApi, AResultIsFiledOnceAndReadBackAsSent) {
  Board board;
  for (const std::string& name : {kSingle, kThreads}) {
    const ResultJson document = fixture(name);
    const std::string id = document.at("result_id");
    // The file's bytes, not a re-serialisation, so the stored text can be compared with the file
    // below.
    const HttpResponse created = board.post(fixtureText(name));
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_EQ(created.contentType, "application/json");
    // Compared as text: the compact form and the order id then url are part of the answer.
    EXPECT_EQ(created.body, R"({"id":")" + id + R"(","url":"/results/)" + id + R"("})");
    EXPECT_EQ(headerOf(created, "Location"), "/api/v1/results/" + id);

    // A retry: the same answer, nothing stored twice.
    const HttpResponse again = board.post(fixtureText(name));
    // A repeat of the same submission is 200, not 201, with the first answer's body.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, created.body);

    // The document as sent, its members in their order, received_at last.
    const HttpResponse read = board.get("/api/v1/results/" + id);
    ASSERT_EQ(read.status, 200);
    ResultJson stored = bodyOf(read);
    // The board appends received_at as the last member, from wallNow.
    EXPECT_EQ(stored.back(), "2026-12-13T12:00:00Z");
    stored.erase("received_at");
    // Both sides dumped the same way, so member order counts as well as values.
    EXPECT_EQ(stored.dump(), document.dump());
  }
  EXPECT_EQ(board.store.size(), 2u);
  // The store keeps the submitted text itself, whitespace included.
  EXPECT_EQ(board.store.get(fixture(kSingle).at("result_id")).value()->result.document, fixtureText(kSingle));
  // Two stored and two repeats: one of each per fixture.
  EXPECT_EQ(board.metric(R"(vorlandine_submissions_total{outcome="stored",reason="none"})"), 2u);
  EXPECT_EQ(board.metric(R"(vorlandine_submissions_total{outcome="repeat",reason="none"})"), 2u);
  expectSecurityHeaders(board.responses);
}

// The index of the filed result: what the lists select and sort by.
TEST(BoardApi, TheStoreGetsTheResultsFigures) {
  Board board;
  ASSERT_EQ(board.post(fixtureText(kThreads)).status, 201);
  const ResultJson document = fixture(kThreads);
  // A status around an optional result: both a store failure and an unknown id must be ruled out
  // before reading it.
  const StatusOr<std::optional<StoredResult>> found = board.store.get(document.at("result_id"));
  ASSERT_TRUE(found.ok() && found.value());
  const IndexedResult& filed = found.value()->result;
  EXPECT_EQ(filed.createdAt, document.at("created_at"));
  EXPECT_EQ(filed.processorModel, "Example Processor @ 2.00GHz");
  // The processor count is kept as the string the document gives, while threads and runs are
  // numbers.
  EXPECT_EQ(filed.processorCount, "2");
  EXPECT_EQ(filed.threads, 2);
  EXPECT_EQ(filed.runs, 3);
  EXPECT_EQ(filed.index, document.at("summary").at("index").get<int>());
  // The threads fixture has no tag, so the index holds none.
  EXPECT_FALSE(filed.tag);
  EXPECT_EQ(filed.programVersion, "1.0.0");
  EXPECT_EQ(filed.platform, "linux-x86_64");
}

// Every kind of bad submission: its status, the field a 400 names, the
// reason the metrics count, and nothing filed.
TEST(BoardApi, BadSubmissionsAreRefusedAtTheirFirstFault) {
  using Edit = std::function<void(ResultJson&)>;
  // Each bad body is a valid fixture with one change, so that change is the first fault the board
  // meets.
  const auto edited = [](const std::string& name, const Edit& edit) {
    ResultJson document = fixture(name);
    edit(document);
    return textOf(document);
  };
  std::string nested = fixtureText(kSingle);
  std::string deepDiagnostics;
  for (int level = 0; level < 40; ++level) deepDiagnostics += R"({"a":)";
  deepDiagnostics += "1" + std::string(40, '}');
  // The search string's brace is its sixteenth character, at offset 15; replacing it puts the
  // 40-level object as the value of diagnostics and moves the old contents into a new top-level
  // member b, so the text stays valid JSON.
  nested.replace(nested.find(R"("diagnostics": {)") + 15, 1, deepDiagnostics + R"(, "b": {)");
  std::string deepPointer = "/diagnostics";
  for (int level = 0; level < 31; ++level) deepPointer += "/a";
  std::string duplicate = fixtureText(kSingle);
  // The single fixture already has a tag; inserting one before note makes tag appear twice.
  duplicate.replace(duplicate.find(R"("note")"), 6, R"("tag": "again", "note")");
  std::string notUtf8 = fixtureText(kSingle);
  // The first seven characters of the processor model become two letters and two bytes that never
  // occur in UTF-8.
  notUtf8.replace(notUtf8.find("Example Processor"), 7, "Ex\xff\xfe");
  std::string hundredThousand(100'000, '[');
  std::string allZeros;
  // Both too_deep pointers name the first value at depth 33: the bracket case takes 32 steps of /0
  // below the root array, the diagnostics case /diagnostics and 31 steps of /a, so 32 levels pass
  // and the 33rd is refused.
  for (int level = 0; level < 32; ++level) allZeros += "/0";

  // contentType and contentLength have defaults, so most rows give five values. An empty
  // contentType still sends the header, with an empty value, while an empty contentLength sends
  // none.
  const struct {
    const char* what;
    std::string body;
    int status;
    std::string field;  // of a 400
    std::string reason;
    std::string contentType = "application/json";
    std::string contentLength = "";
  } cases[] = {
      {"a missing member", edited(kSingle, [](ResultJson& d) { d.erase("created_at"); }), 400, "/created_at", "schema"},
      {"a missing member inside", edited(kSingle, [](ResultJson& d) { d["machine"].erase("processor_model"); }), 400,
       "/machine/processor_model", "schema"},
      {"a wrong type", edited(kSingle, [](ResultJson& d) { d["runs"][1]["seconds"] = "fast"; }), 400,
       "/runs/1/seconds", "schema"},
      {"a number out of range", edited(kSingle, [](ResultJson& d) { d["settings"]["warmup"] = 101; }), 400,
       "/settings/warmup", "schema"},
      {"a rank out of range", edited(kSingle, [](ResultJson& d) { d["ranking"]["rank"] = 21; }), 400,
       "/ranking/rank", "schema"},
      {"an unknown value", edited(kSingle, [](ResultJson& d) { d["program"]["build"]["extended_format"] = "double"; }),
       400, "/program/build/extended_format", "schema"},
      {"a newer schema", edited(kSingle, [](ResultJson& d) { d["schema_version"] = 4; }), 400, "/schema_version",
       "schema"},
      {"a threaded run without its single thread", edited(kThreads, [](ResultJson& d) { d["runs"][0].erase("single_thread"); }),
       400, "/runs/0/single_thread", "schema"},
      {"not an object", "[1, 2, 3]", 400, "", "schema"},
      {"an index that does not follow", edited(kSingle, [](ResultJson& d) { d["runs"][0]["index"] = d["runs"][0]["index"].get<int>() + 1; }),
       400, "/runs/0/index", "inconsistent"},
      {"a thread's index", edited(kThreads, [](ResultJson& d) { d["runs"][2]["threads"][1]["index"] = 1; }), 400,
       "/runs/2/threads/1/index", "inconsistent"},
      {"a wrong prime count", edited(kSingle, [](ResultJson& d) { d["runs"][2]["primes"] = 999'999; }), 400,
       "/runs/2/primes", "inconsistent"},
      {"a summary that does not follow", edited(kSingle, [](ResultJson& d) { d["summary"]["median"] = d["summary"]["median"].get<double>() + 1; }),
       400, "/summary/median", "inconsistent"},
      {"a thread count that does not follow", edited(kThreads, [](ResultJson& d) { d["threads"]["count"] = 3; }), 400,
       "/threads/count", "inconsistent"},
      {"a ranked index that does not follow", edited(kThreads, [](ResultJson& d) { d["ranking"]["index"] = d["summary"]["index"]; }),
       400, "/ranking/index", "ranking"},
      {"a rank that does not follow", edited(kSingle, [](ResultJson& d) { d["ranking"]["rank"] = 1; }), 400,
       "/ranking/rank", "ranking"},
      {"a reference score changed", edited(kSingle, [](ResultJson& d) { d["ranking"]["rows"][3]["score"] = 999; }),
       400, "/ranking/rows/3/score", "ranking"},
      {"a reference label changed", edited(kSingle, [](ResultJson& d) { d["ranking"]["rows"][19]["label"] = "Mine"; }),
       400, "/ranking/rows/19/label", "ranking"},
      {"10 MB", std::string(10'000'000, ' '), 413, "", "too_large"},
      {"a declared length over 256 KiB", fixtureText(kSingle), 413, "", "too_large", "application/json", "262145"},
      {"no Content-Type", fixtureText(kSingle), 415, "", "content_type", ""},
      {"another Content-Type", fixtureText(kSingle), 415, "", "content_type", "text/plain"},
      {"another charset", fixtureText(kSingle), 415, "", "content_type", "application/json; charset=latin1"},
      {"not JSON", "results: good", 415, "", "not_json"},
      {"bytes that are not UTF-8", notUtf8, 415, "", "not_json"},
      {"a number out of range", "{\"schema_version\": 1e400}", 415, "", "not_json"},
      {"100,000 '['", hundredThousand, 400, allZeros, "too_deep"},
      {"deep diagnostics", nested, 400, deepPointer, "too_deep"},
      {"a member named twice", duplicate, 400, "/tag", "duplicate_member"},
      {"a NUL character", edited(kSingle, [](ResultJson& d) { d["machine"]["processor_model"] = std::string("A\0B", 3); }),
       400, "/machine/processor_model", "nul_character"},
  };
  Board board;
  for (const auto& c : cases) {
    // Read before each row, so a reason shared by several rows, such as schema, must rise by
    // exactly one per row.
    const std::uint64_t before = board.rejections(c.reason);
    std::map<std::string, std::string> headers = {{"content-type", c.contentType}};
    if (!c.contentLength.empty()) headers["content-length"] = c.contentLength;
    // send rather than post: each row sets its own content-type, and post would add a default.
    const HttpResponse response = board.send({"POST", "/api/v1/results", {}, headers, c.body, {}});
    EXPECT_EQ(response.status, c.status) << c.what << ": " << response.body;
    EXPECT_EQ(response.contentType, "application/json") << c.what;
    // The error body is JSON for 413 and 415 too.
    const ResultJson body = bodyOf(response);
    EXPECT_TRUE(body.at("error").is_string()) << c.what;
    // Only a 400 names the faulty field, as a JSON pointer; the other refusals carry no field
    // member.
    if (c.status == 400) {
      EXPECT_EQ(body.at("field"), c.field) << c.what << ": " << response.body;
    } else {
      EXPECT_FALSE(body.contains("field")) << c.what;
    }
    EXPECT_EQ(board.rejections(c.reason), before + 1) << c.what;
  }
  // No row, including those that fail only a later check, left anything in the store.
  EXPECT_EQ(board.store.size(), 0u);
  expectSecurityHeaders(board.responses);
}

// What a 400 says for a figure: the check's own line.
TEST(BoardApi, ARefusalSaysWhatIsWrong) {
  Board board;
  ResultJson document = fixture(kSingle);
  // A wrong prime count in the first run: the message counts runs from 1 while the pointer counts
  // from 0.
  document["runs"][0]["primes"] = 999'999;
  EXPECT_EQ(board.post(textOf(document)).body,
            R"({"error":"run 1: 999999 primes, not 1000000","field":"/runs/0/primes"})");
}

// SQL's quotes, comments and wildcards in every string a result may hold
// are filed and read back as they were sent, and select as themselves.
TEST(BoardApi, SqlMetacharactersAreKeptVerbatim) {
  // One string with a quote, a statement end, a line comment, escaped quotes, a backslash, both
  // LIKE wildcards and a block comment.
  const std::string sql = "x'); DROP TABLE results; -- \"q\" \\ % _ ; /* */";
  ResultJson document = fixture(kSingle);
  // A new id of 32 hexadecimal digits, so this result is not taken as a repeat of the fixture.
  document["result_id"] = "0123456789abcdef0123456789abcdef";
  // The tag, the platform and the warning code hold only a comment mark or a wildcard, not the
  // whole string.
  document["tag"] = "x--1";
  document["note"] = sql;
  document["program"]["version"] = sql;
  document["program"]["build"]["compiler"] = sql;
  document["program"]["build"]["platform"] = "linux--x86_64";
  for (const char* member : {"processor_model", "operating_system", "compiler"}) document["machine"][member] = sql;
  // A number first, as the score reads it: the indexes stay as they were.
  document["machine"]["number_of_processors"] = "2" + sql;
  document["summary"]["verdict"] = sql;
  document["warnings"][0]["code"] = "x_1";
  document["warnings"][0]["text"] = sql;
  document["diagnostics"]["hypervisor_vendor"] = sql;
  // A top-level member whose name and value are both the string.
  document[sql] = sql;
  const std::string text = textOf(document);
  Board board;
  ASSERT_EQ(board.post(text).status, 201) << board.responses.back().body;
  ResultJson stored = bodyOf(board.get("/api/v1/results/0123456789abcdef0123456789abcdef"));
  stored.erase("received_at");
  // Whole text compared, so every value, the top-level member included, must come back unchanged.
  EXPECT_EQ(textOf(stored), text);
  // The string as a processor filter must select this result by exact match, together with the tag
  // filter.
  const ResultJson listed = bodyOf(board.get("/api/v1/results", {{"processor", sql}, {"tag", "x--1"}}));
  ASSERT_EQ(listed.at("results").size(), 1u);
  const ResultJson& summary = listed.at("results")[0];
  EXPECT_EQ(summary.at("processor_model"), sql);
  EXPECT_EQ(summary.at("number_of_processors"), "2" + sql);
  EXPECT_EQ(summary.at("program_version"), sql);
  // The processors list groups by the model as stored, so the string is its name.
  EXPECT_EQ(bodyOf(board.get("/api/v1/processors")).at("processors")[0].at("processor_model"), sql);
}

TEST(BoardApi, ReadingResults) {
  Board board;
  const std::string single = fixture(kSingle).at("result_id");
  const std::string threads = fixture(kThreads).at("result_id");
  ASSERT_EQ(board.post(fixtureText(kSingle)).status, 201);
  // Wall time moves 61 s, so the threads result is received at 12:01:01 and the lists can order by
  // it.
  board.wallNow += std::chrono::seconds(61);
  ASSERT_EQ(board.post(fixtureText(kThreads)).status, 201);
  ResultJson third = fixture(kSingle);
  // A third result: the single fixture under a new id and tag, received at the same moment as the
  // threads result, which it is expected to precede.
  third["result_id"] = std::string(32, 'c');
  third["tag"] = "other";
  ASSERT_EQ(board.post(textOf(third)).status, 201);

  // A well-formed id that was never filed and a string that is no id are both 404.
  EXPECT_EQ(board.get("/api/v1/results/" + std::string(32, 'd')).status, 404);
  EXPECT_EQ(board.get("/api/v1/results/not-an-id").status, 404);
  EXPECT_EQ(bodyOf(board.get("/api/v1/results/" + threads)).at("received_at"), "2026-12-13T12:01:01Z");

  // Newest first, two to a page.
  const ResultJson first = bodyOf(board.get("/api/v1/results", {{"limit", "2"}}));
  ASSERT_EQ(first.at("results").size(), 2u);
  EXPECT_EQ(first.at("results")[0].at("result_id"), std::string(32, 'c'));
  EXPECT_EQ(first.at("results")[1].at("result_id"), threads);
  const ResultJson& summary = first.at("results")[1];
  EXPECT_EQ(summary.at("threads"), 2);
  EXPECT_EQ(summary.at("runs"), 3);
  EXPECT_EQ(summary.at("url"), "/results/" + threads);
  EXPECT_EQ(summary.at("received_at"), "2026-12-13T12:01:01Z");
  EXPECT_TRUE(summary.at("tag").is_null());
  const ResultJson second =
      bodyOf(board.get("/api/v1/results", {{"limit", "2"}, {"cursor", first.at("next_cursor").get<std::string>()}}));
  ASSERT_EQ(second.at("results").size(), 1u);
  EXPECT_EQ(second.at("results")[0].at("result_id"), single);
  EXPECT_TRUE(second.at("next_cursor").is_null());

  // Filters; an empty parameter is no filter.
  EXPECT_EQ(bodyOf(board.get("/api/v1/results", {{"tag", "other"}})).at("results").size(), 1u);
  EXPECT_EQ(bodyOf(board.get("/api/v1/results", {{"threads", "2"}})).at("results").size(), 1u);
  EXPECT_EQ(bodyOf(board.get("/api/v1/results", {{"processor", "Example Processor @ 2.00GHz"}})).at("results").size(), 3u);
  EXPECT_EQ(bodyOf(board.get("/api/v1/results", {{"processor", ""}, {"tag", ""}})).at("results").size(), 3u);

  // Each bad parameter is named in field: limits of 0, 501, a word or a negative, threads of 0 or
  // a fraction, a tag in a path form, a malformed cursor, and an unknown parameter named as it was
  // spelled.
  const struct {
    std::map<std::string, std::string> query;
    std::string field;
  } bad[] = {
      {{{"limit", "0"}}, "limit"},       {{{"limit", "501"}}, "limit"},   {{{"limit", "ten"}}, "limit"},
      {{{"limit", "-1"}}, "limit"},      {{{"threads", "0"}}, "threads"}, {{{"threads", "2.5"}}, "threads"},
      {{{"tag", "../x"}}, "tag"},        {{{"cursor", "r1-00000000"}}, "cursor"},
      {{{"proccessor", "x"}}, "proccessor"},
  };
  for (const auto& b : bad) {
    const HttpResponse response = board.get("/api/v1/results", b.query);
    EXPECT_EQ(response.status, 400) << b.field;
    EXPECT_EQ(bodyOf(response).at("field"), b.field) << response.body;
  }

  // The processors with the 19 reference processors beside them.
  const ResultJson processors = bodyOf(board.get("/api/v1/processors"));
  ASSERT_EQ(processors.at("processors").size(), 1u);
  const ResultJson& line = processors.at("processors")[0];
  EXPECT_EQ(line.at("processor_model"), "Example Processor @ 2.00GHz");
  EXPECT_EQ(line.at("results"), 3);
  EXPECT_EQ(line.at("median_index"), fixture(kSingle).at("summary").at("index"));
  EXPECT_EQ(line.at("best_index"), fixture(kThreads).at("summary").at("index"));
  const ResultJson& reference = processors.at("reference");
  // The reference rows of the ranking table, from a score of 134 at the top down to 1 at the last.
  ASSERT_EQ(reference.size(), 19u);
  EXPECT_EQ(reference[0].dump(), R"({"label":"iNTEL Core i5-8400 ~ 2.80 Ghz Win10 x64","score":134})");
  EXPECT_EQ(reference[18].at("score"), 1);
  // The processors list takes a tag filter but refuses limit with a 400.
  EXPECT_EQ(bodyOf(board.get("/api/v1/processors", {{"tag", "other"}})).at("processors")[0].at("results"), 1);
  EXPECT_EQ(board.get("/api/v1/processors", {{"limit", "2"}}).status, 400);
  expectSecurityHeaders(board.responses);
}

// A database that fails: 503 {"error"} and a line in the log; /healthz
// tells.
TEST(BoardApi, AFailingDatabaseIsA503) {
  Board board;
  EXPECT_EQ(board.get("/healthz").body, R"({"status":"ok"})");
  // With failing set, every store call reports an error; /healthz and every route that reads or
  // writes the store then answer 503.
  board.store.failing = true;
  const HttpResponse health = board.get("/healthz");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(health.body, R"({"status":"unavailable"})");
  // A braced list is evaluated left to right, so the post is the first of these requests.
  for (const HttpResponse& response :
       {board.post(fixtureText(kSingle)), board.get("/api/v1/results/" + std::string(32, 'a')),
        board.get("/api/v1/results"), board.get("/api/v1/processors")}) {
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(bodyOf(response).at("error"), "the database is unavailable; try again later");
  }
  // Only the post counts as a refused submission, with reason store_failed; the reads are not
  // submissions.
  EXPECT_EQ(board.rejections("store_failed"), 1u);
  // The failure line follows the wall-clock stamp, whose last character is Z.
  EXPECT_NE(board.log.str().find("Z database failure: the database does not answer\n"), std::string::npos)
      << board.log.str();
  // Nothing of the failed post was kept, so the same post now files a new result with 201.
  board.store.failing = false;
  EXPECT_EQ(board.post(fixtureText(kSingle)).status, 201);
}

TEST(BoardApi, RoutesMethodsAndPages) {
  // Serves only /; for any other path it returns nullopt and the board answers with its own 404.
  const PageHandler pages = [](const HttpRequest& request, ResultStore&) -> std::optional<HttpResponse> {
    if (request.path != "/") return std::nullopt;
    HttpResponse page;
    page.contentType = "text/html; charset=utf-8";
    page.body = "<p>board</p>";
    return page;
  };
  Board board({}, pages);
  EXPECT_EQ(board.get("/").body, "<p>board</p>");
  // HEAD is routed like GET, and the page handler's body is in the response.
  EXPECT_EQ(board.send({"HEAD", "/", {}, {}, {}, {}}).body, "<p>board</p>");
  EXPECT_EQ(board.get("/nothing/here").status, 404);
  const HttpResponse unknownApi = board.get("/api/v2/results");
  EXPECT_EQ(unknownApi.status, 404);
  // An unknown path under /api answers with a JSON error.
  EXPECT_EQ(unknownApi.body, R"({"error":"no such API path"})");
  // Allow lists the methods each route takes, with HEAD beside every GET; the page at / takes only
  // GET and HEAD.
  const struct {
    const char* method;
    const char* path;
    const char* allow;
  } wrong[] = {
      {"PUT", "/api/v1/results", "GET, HEAD, POST"},
      {"POST", "/api/v1/results/0123456789abcdef0123456789abcdef", "GET, HEAD, DELETE"},
      {"DELETE", "/api/v1/processors", "GET, HEAD"},
      {"POST", "/healthz", "GET, HEAD"},
      {"PATCH", "/metrics", "GET, HEAD"},
      {"POST", "/", "GET, HEAD"},
  };
  for (const auto& w : wrong) {
    const HttpResponse response = board.send({w.method, w.path, {}, {}, {}, {}});
    EXPECT_EQ(response.status, 405) << w.method << " " << w.path;
    EXPECT_EQ(headerOf(response, "Allow"), w.allow) << w.method << " " << w.path;
  }
  expectSecurityHeaders(board.responses);
}

// Tokens: a submission needs one of --tokens, a deletion one of
// --admin-tokens; neither kind stands in for the other.
TEST(BoardApi, TokensGuardSubmittingAndDeleting) {
  BoardSettings settings;
  // Each set is parsed from one hash line; the second argument names the source in error messages,
  // as the Tokens test shows.
  settings.submitTokens = TokenSet::parse(tokenHashLine("right-token") + "\n", "tokens").value();
  settings.adminTokens = TokenSet::parse(tokenHashLine("admin-token") + "\n", "admin").value();
  Board board(std::move(settings));
  // An empty authorization sends no header at all.
  const auto postWith = [&](const std::string& authorization) {
    return board.post(fixtureText(kSingle), authorization.empty() ? std::map<std::string, std::string>{}
                                                                  : std::map<std::string, std::string>{
                                                                        {"authorization", authorization}});
  };
  const HttpResponse missing = postWith("");
  EXPECT_EQ(missing.status, 401);
  EXPECT_EQ(headerOf(missing, "WWW-Authenticate"), R"(Bearer realm="vorlandine-server")");
  const HttpResponse wrong = postWith("Bearer wrong-token");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(headerOf(wrong, "WWW-Authenticate"), R"(Bearer realm="vorlandine-server", error="invalid_token")");
  // A token from the admin set does not authorize a submission.
  EXPECT_EQ(postWith("Bearer admin-token").status, 401);
  // Only the Bearer scheme is read; any other scheme is 401.
  EXPECT_EQ(postWith("Basic cmlnaHQtdG9rZW4=").status, 401);
  // All four refusals count as unauthorized, and none was stored.
  EXPECT_EQ(board.rejections("unauthorized"), 4u);
  EXPECT_EQ(board.store.size(), 0u);
  // The scheme name is matched without regard to case.
  EXPECT_EQ(postWith("bearer right-token").status, 201);

  const std::string id = fixture(kSingle).at("result_id");
  // Deleting needs an admin token: none and a submit token are 401; an admin token deletes with
  // 204 and an empty body, and deleting the same id again is 404.
  EXPECT_EQ(board.remove(id).status, 401);
  EXPECT_EQ(board.remove(id, "right-token").status, 401);
  const HttpResponse removed = board.remove(id, "admin-token");
  EXPECT_EQ(removed.status, 204);
  EXPECT_EQ(removed.body, "");
  EXPECT_EQ(board.remove(id, "admin-token").status, 404);
  EXPECT_EQ(board.get("/api/v1/results/" + id).status, 404);

  // Without admin tokens nothing is deleted, whatever is presented.
  Board open;
  ASSERT_EQ(open.post(fixtureText(kSingle)).status, 201);
  EXPECT_EQ(open.remove(id, "admin-token").status, 401);
  EXPECT_EQ(open.remove(id).status, 401);
  EXPECT_EQ(open.store.size(), 1u);
  expectSecurityHeaders(board.responses);
}

TEST(Tokens, FilesHoldHashesOnly) {
  // SHA-256 of "abc".
  EXPECT_EQ(tokenHashLine("abc"), "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Comment lines, blank lines, spaces around a hash, trailing comments and CRLF endings are all
  // accepted, and the digits may be upper case, as in the last line.
  const StatusOr<TokenSet> set = TokenSet::parse(
      "# the lab's machines\n\n  " + tokenHashLine("one") + "  # laptop\r\n" +
          "sha256:BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n",
      "tokens");
  ASSERT_TRUE(set.ok()) << set.message();
  EXPECT_TRUE(set.value().accepts("one"));
  EXPECT_TRUE(set.value().accepts("abc"));
  EXPECT_FALSE(set.value().accepts("two"));
  // An empty token is never accepted.
  EXPECT_FALSE(set.value().accepts(""));
  EXPECT_EQ(TokenSet::parse("# one\n" + tokenHashLine("one") + "\nplain-token\n", "t.txt").message(),
            "t.txt:3: not a token hash (sha256: and 64 hexadecimal digits; see hash-token)");
  // A hash cut short at 70 characters is refused at its line.
  EXPECT_EQ(TokenSet::parse(tokenHashLine("one").substr(0, 70) + "\n", "t").message().substr(0, 4), "t:1:");
  // A file with no hash line is an error too.
  EXPECT_EQ(TokenSet::parse("# nothing\n", "t").message(), "t: no token hash in the file");
  EXPECT_EQ(TokenSet::load("/nonexistent/tokens").message(), "/nonexistent/tokens: cannot be read");
  // bearerToken trims spaces around the token and gives nothing for an empty token or another
  // scheme.
  EXPECT_EQ(bearerToken("Bearer  abc "), "abc");
  EXPECT_FALSE(bearerToken("Bearer "));
  EXPECT_FALSE(bearerToken("Basic abc"));
}

// The rate limit: a burst of N from one address, then 429 with
// Retry-After until the bucket has refilled; other addresses and reads are
// not held back. The clock is the test's.
TEST(BoardApi, TheRateLimitHoldsBackOneAddress) {
  BoardSettings settings;
  // Three a minute: a burst of three, then one more every 60 / 3 = 20 s.
  settings.submissionsPerMinute = 3;
  Board board(std::move(settings));
  const auto submitFrom = [&](const std::string& address) {
    return board.send({"POST", "/api/v1/results", {}, {{"content-type", "application/json"}},
                       fixtureText(kSingle), address});
  };
  // Not 429: the first is 201 and the repeats after it are 200.
  for (int i = 0; i < 3; ++i) EXPECT_NE(submitFrom("192.0.2.1").status, 429);
  const HttpResponse held = submitFrom("192.0.2.1");
  EXPECT_EQ(held.status, 429);
  EXPECT_EQ(headerOf(held, "Retry-After"), "20");
  EXPECT_EQ(bodyOf(held).at("error"), "too many submissions from this address; retry after 20 s");
  EXPECT_EQ(board.rejections("rate_limited"), 1u);
  // Another address has its own bucket, and its repeat is 200.
  EXPECT_EQ(submitFrom("192.0.2.2").status, 200);
  // Reads are not limited.
  EXPECT_EQ(board.get("/api/v1/results").status, 200);

  // After 15 of the 20 s, 5 remain.
  board.steadyNow += std::chrono::seconds(15);
  EXPECT_EQ(headerOf(submitFrom("192.0.2.1"), "Retry-After"), "5");
  // At 20 s one submission is back: it passes, and the next one is held again.
  board.steadyNow += std::chrono::seconds(5);
  EXPECT_EQ(submitFrom("192.0.2.1").status, 200);
  EXPECT_EQ(submitFrom("192.0.2.1").status, 429);

  // 0: no limit.
  BoardSettings unlimited;
  unlimited.submissionsPerMinute = 0;
  Board open(std::move(unlimited));
  // With 0 no request is held: 200 invalid posts in a row all reach validation and get 400, none
  // 429.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(open.post("{}").status, 400);
}

TEST(BoardApi, MetricsCountByRoutePattern) {
  Board board;
  const std::string id = fixture(kSingle).at("result_id");
  ASSERT_EQ(board.post(fixtureText(kSingle)).status, 201);
  // Two reads of a filed id and one of an unfiled id are counted under the route pattern with
  // {id}; the id itself must not appear in the metrics.
  board.get("/api/v1/results/" + id);
  board.get("/api/v1/results/" + id);
  board.get("/api/v1/results/" + std::string(32, 'e'));
  board.post("not json");
  const HttpResponse metrics = board.get("/metrics");
  // The content type of the Prometheus text exposition format.
  EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
  const std::string& text = metrics.body;
  // With the clocks stopped every duration is 0, so all three reads fall in the smallest bucket
  // and the sum is 0; a reason with no refusals, such as ranking, is still listed with 0.
  for (const std::string line : {
           R"(vorlandine_http_requests_total{route="/api/v1/results",method="POST",status="201"} 1)",
           R"(vorlandine_http_requests_total{route="/api/v1/results",method="POST",status="415"} 1)",
           R"(vorlandine_http_requests_total{route="/api/v1/results/{id}",method="GET",status="200"} 2)",
           R"(vorlandine_http_requests_total{route="/api/v1/results/{id}",method="GET",status="404"} 1)",
           "# TYPE vorlandine_http_request_duration_seconds histogram",
           R"(vorlandine_http_request_duration_seconds_bucket{route="/api/v1/results/{id}",le="0.001"} 3)",
           R"(vorlandine_http_request_duration_seconds_bucket{route="/api/v1/results/{id}",le="+Inf"} 3)",
           R"(vorlandine_http_request_duration_seconds_count{route="/api/v1/results/{id}"} 3)",
           R"(vorlandine_http_request_duration_seconds_sum{route="/api/v1/results/{id}"} 0)",
           R"(vorlandine_submissions_total{outcome="stored",reason="none"} 1)",
           R"(vorlandine_submissions_total{outcome="rejected",reason="not_json"} 1)",
           R"(vorlandine_submissions_total{outcome="rejected",reason="ranking"} 0)",
       }) {
    // Each line must appear whole, between two newlines.
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find(id), std::string::npos);
  // The body ends with a newline.
  EXPECT_EQ(text.back(), '\n');
}

// One line per request: time, address, method, path, status, bytes,
// milliseconds; never a token, a body or a query string, and no line a
// request could forge.
TEST(BoardApi, TheLogHasOneLinePerRequestAndNoSecrets) {
  BoardSettings settings;
  settings.submitTokens = TokenSet::parse(tokenHashLine("s3cret-token") + "\n", "tokens").value();
  Board board(std::move(settings));
  board.post(fixtureText(kSingle), {{"authorization", "Bearer s3cret-token"}});
  board.post(fixtureText(kSingle), {{"authorization", "Bearer s3cret-wrong"}});
  board.get("/api/v1/results", {{"processor", "private-query"}});
  // A path holding a newline and a fake log entry: in the log the newline and the space become
  // \x0a and \x20, so the request stays one line.
  board.send({"GET", "/evil\n2026-01-01T00:00:00.000Z forged", {}, {}, {}, "198.51.100.1"});
  const std::string log = board.log.str();
  const std::string id = fixture(kSingle).at("result_id");
  // The stopped steady clock makes every duration 0.0ms, and the byte counts are those of the kept
  // bodies; the 404 body is 10 bytes.
  EXPECT_EQ(log,
            "2026-12-13T12:00:00.000Z 192.0.2.7 POST /api/v1/results 201 " + std::to_string(board.responses[0].body.size()) +
                " 0.0ms\n"
                "2026-12-13T12:00:00.000Z 192.0.2.7 POST /api/v1/results 401 " +
                std::to_string(board.responses[1].body.size()) +
                " 0.0ms\n"
                "2026-12-13T12:00:00.000Z 192.0.2.7 GET /api/v1/results 200 " +
                std::to_string(board.responses[2].body.size()) +
                " 0.0ms\n"
                "2026-12-13T12:00:00.000Z 198.51.100.1 GET /evil\\x0a2026-01-01T00:00:00.000Z\\x20forged 404 10 0.0ms\n");
  // Neither the token text, a value from the body, the query value nor the result id may appear in
  // the log.
  for (const std::string& secret : {std::string("s3cret"), std::string("Example Processor"), std::string("private-query"), id}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
