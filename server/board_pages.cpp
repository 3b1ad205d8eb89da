/*
 * Answers GETs of the board's HTML pages, its stylesheet, its icon and a result's PNG screen,
 * building each from store queries and stored JSON result documents. handleBoardPage filters on
 * method and catches JSON errors; routePage splits the path and picks boardPage, resultPage,
 * screenPicture or comparePage. The three result pages share loadResult, which turns a bad id, a
 * missing result, a store failure or an unreadable document into the error page to send. Store
 * failures become a generic 503 so the store's own message stays out of the page. Every text from
 * a document or a query is escaped before it reaches the HTML.
 */
#include "server/board_pages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <variant>
#include <vector>

#include "app/score_table.h"
#include "results/comparison.h"
#include "results/result_document.h"
#include "server/board_charts.h"
#include "server/html.h"
#include "server/png_image.h"
#include "server/results_screen.h"

namespace {

constexpr const char* kHtmlType = "text/html; charset=utf-8";

// How many of the newest results the board lists, and how many others a
// result page offers to compare with.
constexpr int kNewestResults = 20;
constexpr int kComparisonOffers = 8;

// The longest processor model a filter may name.
constexpr std::size_t kLongestProcessorFilter = 1000;

// The thread counts a result can have (--threads 1 to 1024).
constexpr int kMostThreads = 1024;

// A result's picture never changes: its id names one document for good.
constexpr const char* kForever = "public, max-age=31536000, immutable";

// The board's icon: three bars in the board's colours.
constexpr std::string_view kFavicon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
    "<rect width=\"16\" height=\"16\" fill=\"#000\"/>"
    "<rect x=\"1\" y=\"2\" width=\"14\" height=\"3\" fill=\"#3287ff\"/>"
    "<rect x=\"1\" y=\"7\" width=\"9\" height=\"3\" fill=\"#ff007d\"/>"
    "<rect x=\"1\" y=\"12\" width=\"5\" height=\"3\" fill=\"#37c837\"/></svg>\n";

// Headers stay empty here; a caller adds any it needs, as screenPicture does for Cache-Control.
HttpResponse respond(int status, std::string contentType, std::string body) {
  HttpResponse response;
  response.status = status;
  response.contentType = std::move(contentType);
  response.body = std::move(body);
  return response;
}

// The heading serves as both the page title and its h1; both it and the message are escaped.
HttpResponse errorPage(int status, std::string_view heading, std::string_view message) {
  const std::string main = "<h1>" + escapeHtml(heading) + "</h1>\n<p class=\"error\">" + escapeHtml(message) +
                           "</p>\n<p><a href=\"/\">Back to the board</a></p>\n";
  return respond(status, kHtmlType, htmlPage(heading, main));
}

HttpResponse notFound(std::string_view what) { return errorPage(404, "Not found", what); }

// The store's own message stays in the server's log: it may name the
// database's inner workings.
HttpResponse storeUnavailable() {
  return errorPage(503, "The board's database does not answer",
                   "The results cannot be read just now. Try again in a moment.");
}

// ---- Text of figures ----

std::string decimal(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// A JSON value as a reader sees it: null as "not known", booleans as yes
// and no, a list of values joined, an object as its members.
std::string valueText(const ResultJson& value) {
  if (value.is_null()) return "not known";
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value.get<double>());
    return text;
  }
  std::string out;
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (!out.empty()) out += ", ";
    if (value.is_object()) out += member.key() + ": ";
    out += valueText(*member);
  }
  return value.is_array() ? "[" + out + "]" : out;
}

// A tag or a note, which a result may leave out.
std::string optionalText(const ResultJson& value) { return value.is_null() ? "none" : value.get<std::string>(); }

// "processor_model" as "processor model".
std::string memberName(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// Every member of a JSON object as a row.
std::vector<NamedValue> memberRows(const ResultJson& object) {
  std::vector<NamedValue> rows;
  for (auto member = object.begin(); member != object.end(); ++member)
    rows.push_back({memberName(member.key()), valueText(*member)});
  return rows;
}

// ---- Links ----

// "/results/ID" for a whole id; "" for anything else, so that no link is
// ever made from a text that is not one.
std::string resultHref(const std::string& resultId) {
  return isResultId(resultId) ? "/results/" + resultId : std::string();
}

// Without a valid id the text is still shown, escaped, but with no link.
std::string resultLink(const std::string& resultId, std::string_view text) {
  const std::string href = resultHref(resultId);
  if (href.empty()) return escapeHtml(text);
  return "<a href=\"" + escapeHtml(href) + "\">" + escapeHtml(text) + "</a>";
}

// ---- The board: "/" ----

// The filters of the board's form, or what is wrong with one; an empty
// field filters nothing.
std::variant<ResultFilter, std::string> readBoardQuery(const HttpRequest& request) {
  ResultFilter filter;
  const auto field = [&](const char* name) {
    const auto found = request.query.find(name);
    return found == request.query.end() ? std::string() : found->second;
  };
  if (const std::string tag = field("tag"); !tag.empty()) {
    if (!isValidTag(tag))
      return std::string("tag: 1 to 64 letters, digits, '.', '_', '+' or '-', starting with a letter or a digit");
    filter.tag = tag;
  }
  if (const std::string threads = field("threads"); !threads.empty()) {
    int count = 0;
    const auto [end, error] = std::from_chars(threads.data(), threads.data() + threads.size(), count);
    if (error != std::errc() || end != threads.data() + threads.size() || count < 1 || count > kMostThreads)
      return "threads: a whole number from 1 to " + std::to_string(kMostThreads);
    filter.threads = count;
  }
  if (const std::string processor = field("processor"); !processor.empty()) {
    if (processor.size() > kLongestProcessorFilter)
      return "processor: at most " + std::to_string(kLongestProcessorFilter) + " bytes";
    filter.processorModel = processor;
  }
  return filter;
}

// The board's own link with these filters.
std::string boardHref(const ResultFilter& filter) {
  std::string query;
  const auto add = [&](const char* name, const std::string& value) {
    query += (query.empty() ? "?" : "&") + std::string(name) + "=" + encodeUrlComponent(value);
  };
  if (filter.processorModel) add("processor", *filter.processorModel);
  if (filter.tag) add("tag", *filter.tag);
  if (filter.threads) add("threads", std::to_string(*filter.threads));
  return "/" + query;
}

// A reference row's label without the chart's padding and colon.
std::string referenceLabel(std::string label) {
  label.erase(0, label.find_first_not_of(' '));
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

// Row 0 of the score table is skipped; each later row becomes a reference bar with no link.
std::vector<ChartBar> referenceBars() {
  ScoreTable table;
  fillScoreTable(table);
  std::vector<ChartBar> bars;
  for (std::size_t row = 1; row < table.labels.size(); ++row)
    bars.push_back({referenceLabel(table.labels[row]), table.scores[row],
                    std::to_string(table.scores[row]) + " (reference)", BarKind::reference, ""});
  return bars;
}

// The processors measured here among the reference processors, highest
// median first; on equal values the measured one first.
std::vector<ChartBar> rankingBars(const std::vector<ProcessorSummary>& processors, const ResultFilter& filter) {
  std::vector<ChartBar> bars;
  for (const ProcessorSummary& processor : processors) {
    ResultFilter only = filter;
    only.processorModel = processor.processorModel;
    bars.push_back({processor.processorModel, processor.medianIndex,
                    std::to_string(processor.medianIndex) + " (" + std::to_string(processor.results) +
                        (processor.results == 1 ? " result" : " results") + ", best " +
                        std::to_string(processor.bestIndex) + ")",
                    BarKind::measured, boardHref(only)});
  }
  for (ChartBar& reference : referenceBars()) bars.push_back(std::move(reference));
  std::stable_sort(bars.begin(), bars.end(), [](const ChartBar& a, const ChartBar& b) { return a.value > b.value; });
  return bars;
}

// The processor filter rides along as a hidden field, so changing the tag or threads keeps it;
// "All results" drops every filter.
std::string filterForm(const ResultFilter& filter) {
  std::string form = "<form class=\"filters\" method=\"get\" action=\"/\">\n";
  if (filter.processorModel)
    form += "<input type=\"hidden\" name=\"processor\" value=\"" + escapeHtml(*filter.processorModel) + "\">\n";
  form += "<label>Tag <input name=\"tag\" maxlength=\"64\" value=\"" + escapeHtml(filter.tag.value_or("")) +
          "\"></label>\n<label>Threads <input name=\"threads\" type=\"number\" min=\"1\" max=\"" +
          std::to_string(kMostThreads) + "\" value=\"" +
          (filter.threads ? std::to_string(*filter.threads) : std::string()) +
          "\"></label>\n<button type=\"submit\">Filter</button>\n<a href=\"/\">All results</a>\n</form>\n";
  if (filter.processorModel)
    form += "<p class=\"filtered\">Only " + escapeHtml(*filter.processorModel) + ".</p>\n";
  return form;
}

// Only ids that pass isResultId become links; the others show as plain text.
std::string newestResultsTable(const std::vector<StoredResult>& results) {
  if (results.empty()) return "<p>No results yet.</p>\n";
  std::string table =
      "<table class=\"results\">\n<thead><tr><th>Result</th><th>Received</th><th>Processor</th><th>Index</th>"
      "<th>Runs</th><th>Threads</th><th>Tag</th><th>Program</th></tr></thead>\n<tbody>\n";
  for (const StoredResult& stored : results) {
    const IndexedResult& result = stored.result;
    table += "<tr><td>" + resultLink(result.resultId, shortId(result.resultId)) + "</td><td>" +
             escapeHtml(stored.receivedAt) + "</td><td class=\"text\">" + escapeHtml(result.processorModel) +
             "</td><td class=\"number\">" + std::to_string(result.index) + "</td><td class=\"number\">" +
             std::to_string(result.runs) + "</td><td class=\"number\">" + std::to_string(result.threads) +
             "</td><td>" + escapeHtml(result.tag.value_or("")) + "</td><td>" +
             escapeHtml(result.programVersion + " " + result.platform) + "</td></tr>\n";
  }
  return table + "</tbody>\n</table>\n";
}

// A bad filter is answered with a 400 before the store is touched. If either store query fails,
// the whole page becomes the 503 page rather than a partial board.
HttpResponse boardPage(const HttpRequest& request, ResultStore& store) {
  const auto query = readBoardQuery(request);
  if (const auto* problem = std::get_if<std::string>(&query)) return errorPage(400, "Bad filter", *problem);
  const ResultFilter& filter = std::get<ResultFilter>(query);
  const auto processors = store.processors(filter);
  const auto newest = store.list({filter, kNewestResults, std::nullopt});
  if (!processors.ok() || !newest.ok()) return storeUnavailable();
  std::string main = "<h1>Processors by median index</h1>\n" + filterForm(filter);
  main += barChartSvg(rankingBars(processors.value(), filter),
                      "Processors measured here by their results' median index, among the program's reference "
                      "processors");
  main += "<p class=\"explain\">Each processor's bar is the median of its results' indexes (floor(500 / seconds) "
          "of a run counting 1,000,000 primes): longer is faster. The reference processors are the program's own "
          "table, single-thread indexes.</p>\n";
  main += "<h2>Newest results</h2>\n" + newestResultsTable(newest.value().results);
  return respond(200, kHtmlType, htmlPage("Processors", main));
}

// ---- One result ----

struct LoadedResult {
  StoredResult stored;
  ResultJson document;
};

// The result with this id, or the page to answer instead.
std::variant<LoadedResult, HttpResponse> loadResult(const std::string& resultId, ResultStore& store) {
  if (!isResultId(resultId)) return notFound("There is no result with that id.");
  auto found = store.get(resultId);
  if (!found.ok()) return storeUnavailable();
  if (!found.value()) return notFound("There is no result with that id.");
  StoredResult stored = std::move(*std::move(found).value());
  auto document = parseResultBytes(stored.result.document);
  if (!document.ok())
    return errorPage(500, "This result cannot be shown", "Its stored document is not a result this board can read.");
  return LoadedResult{std::move(stored), std::move(document).value()};
}

// Example: runs [{"index":5,"time":{"s":1}}, {"index":6,"outlier":true}] give the columns "index",
// "time s" and "outlier"; the first run's outlier cell and the second run's "time s" cell stay
// empty. The linear search with find keeps the first-appearance order and drops duplicates.
std::string runsTable(const ResultJson& runs) {
  // The columns: every member any run has, in the order of first
  // appearance; a member that is an object shows as its own members.
  std::vector<std::pair<std::string, std::string>> columns;  // member, inner member ("" for none)
  const auto addColumn = [&](std::string member, std::string inner) {
    std::pair<std::string, std::string> column{std::move(member), std::move(inner)};
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(std::move(column));
  };
  for (const ResultJson& run : runs)
    for (auto member = run.begin(); member != run.end(); ++member) {
      if (!member->is_object()) {
        addColumn(member.key(), "");
        continue;
      }
      for (auto inner = member->begin(); inner != member->end(); ++inner) addColumn(member.key(), inner.key());
    }
  std::string table = "<table class=\"runs\">\n<thead><tr>";
  for (const auto& [member, inner] : columns)
    table += "<th>" + escapeHtml(memberName(inner.empty() ? member : member + " " + inner)) + "</th>";
  table += "</tr></thead>\n<tbody>\n";
  for (const ResultJson& run : runs) {
    table += "<tr>";
    for (const auto& [member, inner] : columns) {
      // A member that is an object in one run but a scalar in another leaves that run's inner
      // columns empty.
      const ResultJson* cell = run.contains(member) ? &run.at(member) : nullptr;
      if (cell != nullptr && !inner.empty())
        cell = cell->is_object() && cell->contains(inner) ? &cell->at(inner) : nullptr;
      table += "<td>" + (cell == nullptr ? std::string() : escapeHtml(valueText(*cell))) + "</td>";
    }
    table += "</tr>\n";
  }
  return table + "</tbody>\n</table>\n";
}

// Each run needs an integer index, and the summary needs a median; "outlier" defaults to false. A
// missing member throws and becomes a 500 at handleBoardPage.
std::string runsSection(const ResultJson& document) {
  const ResultJson& runs = document.at("runs");
  std::vector<RunPoint> points;
  for (const ResultJson& run : runs)
    points.push_back({run.at("index").get<std::int64_t>(), run.value("outlier", false)});
  const double median = document.at("summary").at("median").get<double>();
  return "<h2>Runs</h2>\n" +
         runsChartSvg(points, median, "The index of each run, with the median as a dashed line") +
         namedValueTable(memberRows(document.at("summary"))) + runsTable(runs);
}

// Where the result's index stands among the other processor models'
// medians on the board: 1 + the models above it, of `models` + 1 in all.
struct BoardPlace {
  int place = 1;
  int models = 0;
};

// Example: other models' medians of 900, 700 and 500 against index 600 give place 2 of 4. Equal
// medians do not push the result down, and the result's own model is left out of the count.
BoardPlace placeOnBoard(const std::vector<ProcessorSummary>& processors, const std::string& model, std::int32_t index) {
  BoardPlace place;
  for (const ProcessorSummary& processor : processors) {
    if (processor.processorModel == model) continue;
    ++place.models;
    if (processor.medianIndex > index) ++place.place;
  }
  return place;
}

// The rank comes from the document itself, while "of" counts the ranking's rows. The row marked
// this_machine gets the "this result" colour.
std::string rankingSection(const ResultJson& document, BoardPlace place) {
  const ResultJson& ranking = document.at("ranking");
  std::vector<ChartBar> bars;
  for (const ResultJson& row : ranking.at("rows")) {
    const bool thisMachine = row.at("this_machine").get<bool>();
    const std::int64_t score = row.at("score").get<std::int64_t>();
    bars.push_back({row.at("label").get<std::string>(), score, std::to_string(score),
                    thisMachine ? BarKind::thisResult : BarKind::reference, ""});
  }
  return "<h2>Its place</h2>\n<p>Rank " + std::to_string(ranking.at("rank").get<int>()) + " of " +
         std::to_string(bars.size()) + " in the program's ranking; place " + std::to_string(place.place) + " of " +
         std::to_string(place.models + 1) + " beside the median indexes of the other processors measured here.</p>\n" +
         barChartSvg(bars, "This result among the program's reference processors");
}

std::string pictureSection(const std::string& resultId, std::int32_t index, const std::string& processorCountText) {
  const std::string alt = "The window program's results screen for index " + std::to_string(index) +
                          " with Number_of_Processors \"" + processorCountText + "\"";
  return "<h2>On the program's screen</h2>\n<figure class=\"screen\"><img src=\"" +
         escapeHtml(resultHref(resultId) + "/screen.png") + "\" width=\"1024\" height=\"600\" alt=\"" +
         escapeHtml(alt) + "\"><figcaption>" + escapeHtml(alt) +
         ", drawn by the program's own views.</figcaption></figure>\n";
}

// Each warning must carry a string code and a string text.
std::string warningsSection(const ResultJson& warnings) {
  if (warnings.empty()) return "<p>No warnings.</p>\n";
  std::string list = "<ul class=\"warnings\">\n";
  for (const ResultJson& warning : warnings)
    list += "<li><strong>" + escapeHtml(warning.at("code").get<std::string>()) + "</strong>: " +
            escapeHtml(warning.at("text").get<std::string>()) + "</li>\n";
  return list + "</ul>\n";
}

// Links to compare this result with others: the same processor's first,
// then the newest of any.
std::string comparisonOffers(const std::string& resultId, const std::string& model, ResultStore& store) {
  std::vector<StoredResult> others;
  const auto addFrom = [&](const ResultFilter& filter) {
    const auto page = store.list({filter, kComparisonOffers + 1, std::nullopt});
    if (!page.ok()) return;
    for (const StoredResult& other : page.value().results) {
      const bool known = std::any_of(others.begin(), others.end(), [&](const StoredResult& seen) {
        return seen.result.resultId == other.result.resultId;
      });
      if (other.result.resultId != resultId && !known && isResultId(other.result.resultId) &&
          others.size() < kComparisonOffers)
        others.push_back(other);
    }
  };
  addFrom({model, std::nullopt, std::nullopt});
  addFrom({});
  if (others.empty()) return "<p>No other results to compare with yet.</p>\n";
  std::string list = "<ul class=\"compare\">\n";
  for (const StoredResult& other : others)
    list += "<li><a href=\"" + escapeHtml("/compare/" + other.result.resultId + "/" + resultId) + "\">against " +
            escapeHtml(shortId(other.result.resultId)) + "</a>: " + escapeHtml(other.result.processorModel) +
            ", index " + std::to_string(other.result.index) + "</li>\n";
  return list + "</ul>\n";
}

// The processors query is unfiltered, so the place is counted across the whole board. If it fails,
// the page is a 503 even though the result itself loaded.
HttpResponse resultPage(const std::string& resultId, ResultStore& store) {
  auto loaded = loadResult(resultId, store);
  if (auto* failure = std::get_if<HttpResponse>(&loaded)) return *failure;
  const auto& [stored, document] = std::get<LoadedResult>(loaded);
  const ResultJson& machine = document.at("machine");
  const std::string model = machine.at("processor_model").get<std::string>();
  const std::int32_t index = document.at("summary").at("index").get<std::int32_t>();
  const auto processors = store.processors({});
  if (!processors.ok()) return storeUnavailable();
  const BoardPlace place = placeOnBoard(processors.value(), model, index);

  std::string main = "<h1>" + escapeHtml(model) + ": index " + std::to_string(index) + "</h1>\n";
  std::vector<NamedValue> identity = {{"result", resultId},
                                      {"created", document.at("created_at").get<std::string>()},
                                      {"received", stored.receivedAt},
                                      {"tag", optionalText(document.at("tag"))},
                                      {"note", optionalText(document.at("note"))}};
  for (NamedValue& row : memberRows(document.at("program"))) identity.push_back({"program " + row.name, row.value});
  main += namedValueTable(identity);
  main += "<p><a href=\"" + escapeHtml("/api/v1/results/" + resultId) + "\">The document as stored (JSON)</a></p>\n";
  main += pictureSection(resultId, index, machine.at("number_of_processors").get<std::string>());
  main += runsSection(document);
  main += rankingSection(document, place);
  main += "<h2>The machine</h2>\n" + namedValueTable(memberRows(machine));
  main += "<h2>Diagnostics</h2>\n" + (document.at("diagnostics").is_null()
                                          ? std::string("<p>The result holds no diagnostics.</p>\n")
                                          : namedValueTable(memberRows(document.at("diagnostics"))));
  main += "<h2>Warnings</h2>\n" + warningsSection(document.at("warnings"));
  main += "<h2>Compare</h2>\n" + comparisonOffers(resultId, model, store);
  return respond(200, kHtmlType, htmlPage(model + ", index " + std::to_string(index), main));
}

// The picture depends only on the stored index and processor-count text, so it can be cached
// forever. An encoding failure shows the encoder's message.
HttpResponse screenPicture(const std::string& resultId, ResultStore& store) {
  auto loaded = loadResult(resultId, store);
  if (auto* failure = std::get_if<HttpResponse>(&loaded)) return *failure;
  const ResultJson& document = std::get<LoadedResult>(loaded).document;
  const std::int32_t index = document.at("summary").at("index").get<std::int32_t>();
  const std::string processorCountText = document.at("machine").at("number_of_processors").get<std::string>();
  auto png = encodeFramePng(drawResultsScreen(index, processorCountText), kResultsScreenWidth, kResultsScreenHeight);
  if (!png.ok()) return errorPage(500, "The picture cannot be made", png.message());
  HttpResponse response = respond(200, "image/png", std::move(png).value());
  response.headers.emplace_back("Cache-Control", kForever);
  return response;
}

// ---- Two results compared ----

std::string comparedResult(const char* name, const std::string& resultId, const ResultJson& document,
                           std::size_t runs) {
  const std::string model = document.at("machine").at("processor_model").get<std::string>();
  return "<tr><th scope=\"row\">" + std::string(name) + "</th><td>" + resultLink(resultId, shortId(resultId)) +
         "</td><td class=\"text\">" + escapeHtml(model) + "</td><td>" +
         escapeHtml(document.at("created_at").get<std::string>()) + "</td><td>" +
         escapeHtml(optionalText(document.at("tag"))) + "</td><td class=\"number\">" +
         decimal(document.at("summary").at("median").get<double>(), 1) + "</td><td class=\"number\">" +
         std::to_string(runs) + "</td></tr>\n";
}

// A is loaded first, so if both ids fail, A's error page is the one answered. The closing link
// swaps the two ids to view the comparison the other way round.
HttpResponse comparePage(const std::string& idA, const std::string& idB, ResultStore& store) {
  auto loadedA = loadResult(idA, store);
  if (auto* failure = std::get_if<HttpResponse>(&loadedA)) return *failure;
  auto loadedB = loadResult(idB, store);
  if (auto* failure = std::get_if<HttpResponse>(&loadedB)) return *failure;
  const ResultJson& a = std::get<LoadedResult>(loadedA).document;
  const ResultJson& b = std::get<LoadedResult>(loadedB).document;
  const Comparison comparison = compareResults(a, b);

  std::string main = "<h1>B against A</h1>\n<table class=\"compared\">\n<thead><tr><th></th><th>Result</th>"
                     "<th>Processor</th><th>Created</th><th>Tag</th><th>Median</th><th>Runs</th></tr></thead>\n";
  main += comparedResult("A", idA, a, comparison.runsA) + comparedResult("B", idB, b, comparison.runsB);
  main += "</table>\n<p>B / A medians: " + decimal(comparison.medianRatioPercent, 1) + " %</p>\n";
  main += "<p class=\"verdict\">" + escapeHtml(comparison.verdict) + "</p>\n";
  if (comparison.speedPercent)
    main += "<p class=\"method\">The Hodges-Lehmann estimate of the runs' speed ratio with its exact "
            "Mann-Whitney (distribution-free) interval, confidence " +
            decimal(100 * comparison.speedPercent->coverage, 1) + " %.</p>\n";
  if (!comparison.warnings.empty()) {
    main += "<ul class=\"warnings\">\n";
    for (const std::string& warning : comparison.warnings) main += "<li>Warning: " + escapeHtml(warning) + "</li>\n";
    main += "</ul>\n";
  }
  main += "<p>The same verdict as <code>vorlandine-cli compare " + escapeHtml(idA) + " " + escapeHtml(idB) +
          "</code>. <a href=\"" + escapeHtml("/compare/" + idB + "/" + idA) + "\">A against B</a></p>\n";
  return respond(200, kHtmlType, htmlPage("B against A", main));
}

// ---- Paths ----

std::vector<std::string> pathSegments(std::string_view path) {
  std::vector<std::string> segments;
  if (path.empty() || path.front() != '/') return segments;
  path.remove_prefix(1);
  for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos; path.remove_prefix(slash + 1))
    segments.emplace_back(path.substr(0, slash));
  segments.emplace_back(path);
  return segments;
}

// Only /results/ID and /results/ID/screen.png exist; any other depth under /results is a 404.
HttpResponse resultPages(const std::vector<std::string>& segments, ResultStore& store) {
  if (segments.size() == 2) return resultPage(segments[1], store);
  if (segments.size() == 3 && segments[2] == "screen.png") return screenPicture(segments[1], store);
  return notFound("There is no such page of a result.");
}

// The fixed paths are matched whole before splitting. Nothing is returned for a path outside "/",
// the two assets, /results and /compare, which leaves its answer to the caller.
std::optional<HttpResponse> routePage(const HttpRequest& request, ResultStore& store) {
  if (request.path == "/") return boardPage(request, store);
  if (request.path == "/board.css") return respond(200, "text/css; charset=utf-8", std::string(boardStylesheet()));
  if (request.path == "/favicon.svg") return respond(200, "image/svg+xml", std::string(kFavicon));
  const std::vector<std::string> segments = pathSegments(request.path);
  if (segments.empty()) return std::nullopt;
  if (segments[0] == "results") return resultPages(segments, store);
  if (segments[0] == "compare") {
    if (segments.size() != 3) return notFound("A comparison's address is /compare/A/B, with two result ids.");
    return comparePage(segments[1], segments[2], store);
  }
  return std::nullopt;
}

}  // namespace

// Other methods return nothing, so the caller decides their answer. Every at and get on a stored
// document can throw; catching here turns any of them, on any page, into one 500 page.
std::optional<HttpResponse> handleBoardPage(const HttpRequest& request, ResultStore& store) {
  if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
  try {
    return routePage(request, store);
  } catch (const nlohmann::json::exception&) {
    // Stored documents were checked against the schema on the way in; one
    // that does not fit it now cannot be shown.
    return errorPage(500, "This result cannot be shown", "Its stored document is not a result this board can read.");
  }
}
