/*
 * Tests of the board's HTML pages, run through handleBoardPage against a MemoryStore. storedResult
 * builds an IndexedResult from a generated result document, and Board wraps the store with a
 * helper that issues GET requests. The tests check that submitted text is escaped on every page
 * and that ranking bars follow the processor medians and the program's reference scores. They also
 * cover filter validation, result and comparison pages, the PNG screen, 404 and 503 pages,
 * declined paths, and the HTML and URL escaping helpers.
 */
#include "server/board_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/score_table.h"
#include "results/comparison.h"
#include "server/html.h"
#include "server/png_image.h"
#include "server/results_screen.h"
#include "tests/results/documents.h"
#include "tests/server/memory_store.h"

namespace {

// Everything a submitter controls that a page shows, at once: markup, both
// quotes and an ampersand.
const std::string kHostile = "<script>alert(1)</script>\"'&";
// The exact output expected from escapeHtml for kHostile. Tests count occurrences of it to prove
// that each hostile field reached the page escaped.
const std::string kHostileEscaped = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;";

// A stored result of runs of these indexes, on `model`.
IndexedResult storedResult(const std::vector<std::int32_t>& indexes, const std::string& id, const std::string& model,
                           const std::function<void(ResultJson&)>& change = {}) {
  // Each wanted index becomes a run time of 500/(index+0.5) seconds, so 100 gives about 4.98 s.
  // The stored index is then read back from the document's summary rather than taken from the
  // arguments.
  std::vector<double> seconds;
  for (const std::int32_t index : indexes) seconds.push_back(500.0 / (index + 0.5));
  ResultJson document = documents::result(seconds, id);
  document["machine"]["processor_model"] = model;
  // The change hook runs before the fields are copied, so edits to the document show up in both
  // the indexed fields and the stored text.
  if (change) change(document);
  IndexedResult result;
  result.resultId = document.at("result_id").get<std::string>();
  result.createdAt = document.at("created_at").get<std::string>();
  result.processorModel = model;
  result.processorCount = document.at("machine").at("number_of_processors").get<std::string>();
  result.runs = static_cast<int>(indexes.size());
  result.index = document.at("summary").at("index").get<std::int32_t>();
  if (document.at("tag").is_string()) result.tag = document.at("tag").get<std::string>();
  result.programVersion = "1.0.0";
  result.platform = "linux-x86_64";
  result.document = resultText(document);
  return result;
}

// Repeats the first character 32 times, so "1" gives a full-length id of 32 ones. The argument
// must not be empty.
std::string fullId(const std::string& digit) { return std::string(32, digit.front()); }

struct Board {
  MemoryStore store;

  // Every result gets the same received time, so only the order of add calls decides which is
  // newest.
  void add(const IndexedResult& result) { ASSERT_TRUE(store.put(result, "2026-12-13T13:00:00Z").ok()); }

  HttpResponse get(const std::string& path, std::map<std::string, std::string> query = {}) {
    HttpRequest request;
    request.method = "GET";
    request.path = path;
    request.query = std::move(query);
    std::optional<HttpResponse> response = handleBoardPage(request, store);
    // A request the handler declines is recorded as a failure. An empty response is returned so
    // the test can go on.
    EXPECT_TRUE(response.has_value()) << path;
    return response.value_or(HttpResponse{});
  }
};

// Lowercases first so that a tag in any letter case counts.
bool containsScript(std::string page) {
  std::transform(page.begin(), page.end(), page.begin(), [](unsigned char c) { return std::tolower(c); });
  return page.find("<script") != std::string::npos;
}

// The bars of the board's ranking chart: class, data-value, width.
struct Bar {
  std::string kind;
  double value;
  double width;
};

std::vector<Bar> barsOf(const std::string& page) {
  // The pattern requires the attribute order class, width, data-value. Group 3 becomes the value
  // and group 2 the width.
  static const std::regex bar(R"re(<rect class="bar ([a-z-]+)"[^>]* width="([0-9.]+)"[^>]* data-value="(-?[0-9]+)")re");
  std::vector<Bar> bars;
  for (auto match = std::sregex_iterator(page.begin(), page.end(), bar); match != std::sregex_iterator(); ++match)
    bars.push_back({(*match)[1], std::stod((*match)[3]), std::stod((*match)[2])});
  return bars;
}

TEST(BoardPages, EverySubmittedStringIsEscapedOnEveryPage) {
  Board board;
  board.add(storedResult({100, 102, 98, 101, 99}, "1", kHostile, [](ResultJson& document) {
    document["note"] = kHostile;
    document["machine"]["number_of_processors"] = kHostile;
    document["machine"]["operating_system"] = kHostile;
    document["diagnostics"] = {{"hypervisor", true}, {"hypervisor_vendor", kHostile}};
    document["warnings"] = {{{"code", "steal"}, {"text", kHostile}}};
    document["ranking"]["rows"][1]["label"] = kHostile;
  }));
  board.add(storedResult({90, 91, 92, 93, 94}, "2", "Plain CPU"));
  struct Page {
    std::string path;
    std::map<std::string, std::string> query;
    int status;
    // A minimum, because one string may be rendered in more places than the test counts.
    int hostileCopies;  // at least this many escaped copies
  };
  const Page pages[] = {
      {"/", {}, 200, 2},  // the bar's label and tooltip
      {"/", {{"processor", kHostile}}, 200, 3},
      {"/results/" + fullId("1"), {}, 200, 8},
      {"/compare/" + fullId("2") + "/" + fullId("1"), {}, 200, 1},
      {"/compare/" + fullId("1") + "/" + fullId("2"), {}, 200, 1},
      {"/results/" + kHostile, {}, 404, 0},
      {"/compare/" + kHostile + "/" + fullId("1"), {}, 404, 0},
      {"/", {{"tag", kHostile}}, 400, 0},
      {"/", {{"threads", kHostile}}, 400, 0},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.path + (page.query.empty() ? "" : " ?" + page.query.begin()->first));
    const HttpResponse response = board.get(page.path, page.query);
    EXPECT_EQ(response.status, page.status);
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
    EXPECT_FALSE(containsScript(response.body));
    EXPECT_EQ(response.body.find("alert(1)</"), std::string::npos);
    // No inline style attribute may appear anywhere, hostile input or not.
    EXPECT_EQ(response.body.find("style="), std::string::npos);
    std::size_t copies = 0;
    // Advancing by one from each hit counts every occurrence, even overlapping ones.
    for (std::size_t at = 0; (at = response.body.find(kHostileEscaped, at)) != std::string::npos; ++at) ++copies;
    EXPECT_GE(copies, static_cast<std::size_t>(page.hostileCopies));
  }
}

TEST(BoardPages, BarsFollowTheMediansAndMarkTheReferenceProcessors) {
  Board board;
  board.add(storedResult({300}, "1", "Fast CPU"));
  board.add(storedResult({40, 50, 60}, "2", "Slow CPU"));
  board.add(storedResult({150}, "3", "Middle CPU"));
  board.add(storedResult({170}, "4", "Middle CPU"));
  board.add(storedResult({160}, "5", "Middle CPU"));
  const std::vector<Bar> bars = barsOf(board.get("/").body);
  // Three measured processors plus nineteen reference bars.
  ASSERT_EQ(bars.size(), 3u + 19u);
  // The first bar sets the pixels per index point, and every other bar must use the same scale
  // within 0.01.
  const double scale = bars.front().width / bars.front().value;
  for (const Bar& bar : bars) EXPECT_NEAR(bar.width, bar.value * scale, 0.01) << bar.kind << " " << bar.value;
  EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.value > b.value; }));
  // The medians of the results' indexes: 300, 50, and 160 of 150, 170, 160.
  std::vector<double> measured;
  for (const Bar& bar : bars)
    if (bar.kind == "measured") measured.push_back(bar.value);
  EXPECT_EQ(measured, (std::vector<double>{300, 160, 50}));
  // Every reference processor of the program, marked as one.
  ScoreTable table;
  fillScoreTable(table);
  // The reference values are the score table without its first entry, sorted in descending order
  // to match the chart's order.
  std::vector<double> references, expected(table.scores.begin() + 1, table.scores.end());
  for (const Bar& bar : bars)
    if (bar.kind == "reference") references.push_back(bar.value);
  std::sort(expected.rbegin(), expected.rend());
  EXPECT_EQ(references, expected);
  const std::string page = board.get("/").body;
  EXPECT_NE(page.find("reference processor of the program"), std::string::npos);
  EXPECT_NE(page.find(">AMD FX-6300 ~ 3.50 Ghz Win10 x64<"), std::string::npos);
}

TEST(BoardPages, FiltersNarrowTheBoardAndRefuseBadValues) {
  Board board;
  board.add(storedResult({100}, "1", "Tagged CPU", [](ResultJson& d) { d["tag"] = "lab-1"; }));
  board.add(storedResult({200}, "2", "Other CPU"));
  // An empty threads value does not stop the tag filter from applying.
  const std::string tagged = board.get("/", {{"tag", "lab-1"}, {"threads", ""}}).body;
  EXPECT_NE(tagged.find("Tagged CPU"), std::string::npos);
  EXPECT_EQ(tagged.find("Other CPU"), std::string::npos);
  EXPECT_NE(tagged.find("name=\"tag\" maxlength=\"64\" value=\"lab-1\""), std::string::npos);
  EXPECT_EQ(board.get("/", {{"threads", "2"}}).body.find("Other CPU"), std::string::npos);
  // A processor's bar links to the board narrowed to it, the filters kept.
  EXPECT_NE(tagged.find("href=\"/?processor=Tagged%20CPU&amp;tag=lab-1\""), std::string::npos);
  // Threads outside 1 to 1024 or not a plain number are refused, along with a tag starting with a
  // hyphen, a 65-character tag and a 1001-character processor.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"threads", "0"}, {"threads", "1025"}, {"threads", "2x"}, {"threads", "-1"}, {"tag", "-lab"},
           {"tag", std::string(65, 'a')}, {"processor", std::string(1001, 'a')}}) {
    SCOPED_TRACE(name + "=" + value);
    EXPECT_EQ(board.get("/", {{name, value}}).status, 400);
  }
}

TEST(BoardPages, AResultPageShowsItsRunsPlaceAndPicture) {
  Board board;
  board.add(storedResult({120, 126, 118}, "a", "Example CPU"));
  board.add(storedResult({90}, "b", "Example CPU"));
  board.add(storedResult({400}, "c", "Quick CPU"));
  const std::string id = fullId("a");
  const std::string page = board.get("/results/" + id).body;
  EXPECT_NE(page.find("<img src=\"/results/" + id + "/screen.png\" width=\"1024\" height=\"600\" alt=\""),
            std::string::npos);
  std::size_t runBars = 0;
  for (std::size_t at = 0; (at = page.find("<rect class=\"run", at)) != std::string::npos; ++at) ++runBars;
  EXPECT_EQ(runBars, 3u);
  // The rank is that of 120, the median of runs 120, 126 and 118.
  EXPECT_NE(page.find("Rank " + std::to_string(documents::rankFor(120)) + " of 20"), std::string::npos);
  // Example CPU's processor median is the lower of a's and b's indexes, which puts it below Quick
  // CPU's 400.
  EXPECT_NE(page.find("place 2 of 2 beside"), std::string::npos);  // Quick CPU is above it
  // Comparison links put the other result first and this result second.
  EXPECT_NE(page.find("href=\"/compare/" + fullId("b") + "/" + id + "\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/compare/" + fullId("c") + "/" + id + "\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/api/v1/results/" + id + "\""), std::string::npos);
}

TEST(BoardPages, ThePictureIsTheResultsScreenOfItsIndexForGood) {
  Board board;
  board.add(storedResult({700, 650, 640}, "d", "Quick CPU", [](ResultJson& d) {
    d["machine"]["number_of_processors"] = "12";
  }));
  const HttpResponse response = board.get("/results/" + fullId("d") + "/screen.png");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.contentType, "image/png");
  // The expected picture is drawn from 650, the median of 700, 650 and 640, and the processor
  // count "12" set in the document.
  const StatusOr<std::string> expected = encodeFramePng(drawResultsScreen(650, "12"), 1024, 600);
  ASSERT_TRUE(expected.ok());
  EXPECT_TRUE(response.body == expected.value());
  // Exactly one header is sent, and it marks the image immutable because a stored result's picture
  // never changes.
  ASSERT_EQ(response.headers.size(), 1u);
  EXPECT_EQ(response.headers[0].first, "Cache-Control");
  EXPECT_NE(response.headers[0].second.find("immutable"), std::string::npos);
}

TEST(BoardPages, AComparisonIsTheCommandLinesVerdict) {
  Board board;
  const IndexedResult a = storedResult({100, 101, 99, 100, 102}, "e", "Example CPU");
  const IndexedResult b = storedResult({110, 111, 109, 112, 110}, "f", "Example CPU");
  board.add(a);
  board.add(b);
  const std::string page = board.get("/compare/" + a.resultId + "/" + b.resultId).body;
  // The page must show the same verdict that compareResults gives for the two stored documents.
  const Comparison comparison =
      compareResults(parseResultBytes(a.document).value(), parseResultBytes(b.document).value());
  EXPECT_NE(comparison.verdict.find("faster"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"verdict\">" + escapeHtml(comparison.verdict) + "</p>"), std::string::npos);
  EXPECT_NE(page.find("href=\"/results/" + a.resultId + "\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/results/" + b.resultId + "\""), std::string::npos);
  // B's median of 110 over A's median of 100 gives 110.0 %.
  EXPECT_NE(page.find("B / A medians: 110.0 %"), std::string::npos);
}

TEST(BoardPages, MissingResultsAndAStoreThatFailsHaveTheirPages) {
  Board board;
  board.add(storedResult({100}, "1", "Example CPU"));
  const std::string known = fullId("1"), unknown = fullId("9");
  struct Case {
    std::string path;
    int status;
  };
  const Case missing[] = {
      {"/results/" + unknown, 404},
      {"/results/" + unknown + "/screen.png", 404},
      {"/results/" + known.substr(1), 404},
      {"/results/" + known + "/other", 404},
      {"/results/", 404},
      {"/compare/" + known + "/" + unknown, 404},
      {"/compare/" + unknown + "/" + known, 404},
      {"/compare/" + known, 404},
  };
  for (const Case& c : missing) EXPECT_EQ(board.get(c.path).status, c.status) << c.path;
  // Once the store fails, every page must answer 503 without echoing the store's message.
  board.store.failing = true;
  for (const std::string& path : {std::string("/"), "/results/" + known, "/results/" + known + "/screen.png",
                                  "/compare/" + known + "/" + known}) {
    const HttpResponse response = board.get(path);
    EXPECT_EQ(response.status, 503) << path;
    EXPECT_EQ(response.body.find("the database does not answer"), std::string::npos) << "the store's message: " << path;
  }
}

TEST(BoardPages, OtherPathsAndMethodsAreNotPages) {
  Board board;
  HttpRequest request;
  request.method = "GET";
  // handleBoardPage returns nothing for these paths and for POST, leaving them unanswered by the
  // board.
  for (const char* path : {"/api/v1/results", "/nothing", "/healthz", ""}) {
    request.path = path;
    EXPECT_FALSE(handleBoardPage(request, board.store).has_value()) << path;
  }
  request.method = "POST";
  request.path = "/";
  EXPECT_FALSE(handleBoardPage(request, board.store).has_value());
  const HttpResponse css = board.get("/board.css");
  EXPECT_EQ(css.contentType, "text/css; charset=utf-8");
  EXPECT_EQ(css.body, boardStylesheet());
  EXPECT_EQ(board.get("/favicon.svg").contentType, "image/svg+xml");
}

TEST(Html, EscapesTextAndUrlComponents) {
  const std::pair<std::string, std::string> escaped[] = {
      {"plain text", "plain text"},
      {kHostile, kHostileEscaped},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {"bell\x07 del\x7F", "bell\xEF\xBF\xBD del\xEF\xBF\xBD"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},                     // a sequence cut short
      {"over \xC0\xBC", "over \xEF\xBF\xBD\xEF\xBF\xBD"},                   // an overlong '<'
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [text, expected] : escaped) EXPECT_EQ(escapeHtml(text), expected) << text;
  // Everything outside the unreserved letters, digits and -._~ is percent-encoded byte by byte,
  // multibyte characters included.
  EXPECT_EQ(encodeUrlComponent("Intel(R) Core i5/8400 ~ 2.8 GHz?&#"),
            "Intel%28R%29%20Core%20i5%2F8400%20~%202.8%20GHz%3F%26%23");
  EXPECT_EQ(encodeUrlComponent("a-b.c_d~9"), "a-b.c_d~9");
  EXPECT_EQ(encodeUrlComponent("\xC3\xA9"), "%C3%A9");
  // The limit counts characters, not bytes: three characters, two of them two bytes long, are kept
  // before the ellipsis.
  EXPECT_EQ(shortenText("\xC3\xA9t\xC3\xA9 long", 3), "\xC3\xA9t\xC3\xA9...");
  // Text exactly at the limit is returned unchanged, with no ellipsis.
  EXPECT_EQ(shortenText("short", 5), "short");
}

}  // namespace
