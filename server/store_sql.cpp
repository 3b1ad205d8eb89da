/*
 * Builds the SQL texts and parameter lists that both stores run. Fixed statements are
 * function-local statics made on first call, while the forms that vary (a page's filters, the
 * number of lines written) are built up front into small arrays and picked by index. Each
 * parameter builder lays out its values in the $n order of one statement, so a statement and its
 * builder must change together. The queries return a pointer into those static arrays along with
 * the parameters they own.
 */
#include "server/store_sql.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "server/store_lines.h"

namespace {

// Selected in this order and read back through the ResultColumn enum, so a column moved here must
// move there too; received_order is read but is not among the columns insertResultStatement
// writes.
constexpr std::string_view kResultColumns =
    "received_order, result_id, received_at, created_at, processor_model, processor_count, threads, runs,"
    " index_value, tag, program_version, platform, document";

// Every change of "counted" under each of its scopes: four, two without a
// tag (a NULL tag is no tag).
constexpr std::string_view kCountScopes =
    "scope (threads, every_tag, tag, processor_model, index_value, delta) AS ("
    "SELECT threads, 0, tag, processor_model, index_value, delta FROM counted WHERE tag IS NOT NULL"
    " UNION ALL SELECT 0, 0, tag, processor_model, index_value, delta FROM counted WHERE tag IS NOT NULL"
    " UNION ALL SELECT threads, 1, '', processor_model, index_value, delta FROM counted"
    " UNION ALL SELECT 0, 1, '', processor_model, index_value, delta FROM counted)";

constexpr std::string_view kLineColumns =
    "threads, every_tag, tag, processor_model, results, median_index, below_median, at_median, best_index";

// The optional conditions of a page, in the order of their parameters.
constexpr std::array<std::string_view, 3> kPageConditions = {
    " AND processor_model = $", " AND tag = $", " AND threads = $"};
// Eight forms, one for each subset of the three conditions: bit i of a form is set when condition
// i is present.
constexpr int kPageForms = 1 << kPageConditions.size();

// Each combination of filters has its own statement, so that each can use
// its index (one statement for all, "($2 IS NULL OR ...)", would be
// planned once for every filter).
std::array<SqlText, kPageForms> makePageStatements() {
  std::array<SqlText, kPageForms> statements;
  for (int form = 0; form < kPageForms; ++form) {
    std::string text = "SELECT " + std::string(kResultColumns) + " FROM results WHERE received_order < $1";
    int parameter = 2;
    for (std::size_t condition = 0; condition < kPageConditions.size(); ++condition) {
      // Parameters are numbered in the order the conditions appear, after $1. Form 5 (bits 0 and
      // 2) gives received_order < $1 AND processor_model = $2 AND threads = $3 ORDER BY
      // received_order DESC LIMIT $4.
      if (form & (1 << condition)) text += std::string(kPageConditions[condition]) + std::to_string(parameter++);
    }
    text += " ORDER BY received_order DESC LIMIT $" + std::to_string(parameter);
    statements[form] = SqlText{"result_page_" + std::to_string(form), std::move(text)};
  }
  return statements;
}

std::array<SqlText, 2> makeLineStatements() {
  const std::string text =
      "SELECT processor_model, results, median_index, best_index FROM processor_lines"
      " WHERE threads = $1 AND every_tag = $2 AND tag = $3 AND results > 0";
  return {SqlText{"processor_lines_0", text}, SqlText{"processor_lines_1", text + " AND processor_model = $4"}};
}

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }
constexpr std::string_view kHoldsNul = " holds a NUL character, which the board cannot keep";

}  // namespace

// Its parameters come from insertResultParameters in this order. A result_id that is already
// present makes the insert do nothing rather than fail.
const SqlText& insertResultStatement() {
  static const SqlText statement{
      "insert_result",
      "INSERT INTO results (result_id, received_at, created_at, processor_model, processor_count, threads, runs,"
      " index_value, tag, program_version, platform, document)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) ON CONFLICT (result_id) DO NOTHING"};
  return statement;
}

// The returned columns are what countedResultFromRow reads; an unknown result_id deletes nothing
// and returns no row.
const SqlText& deleteResultStatement() {
  static const SqlText statement{
      "delete_result", "DELETE FROM results WHERE result_id = $1 RETURNING threads, tag, processor_model, index_value"};
  return statement;
}

const std::string& countScopesSql() {
  // Plain text rather than SqlText: it is only a fragment, with no name to prepare it by.
  static const std::string text(kCountScopes);
  return text;
}

const std::string& changeCountsSql() {
  // An absent scope row starts at its delta, and an existing one adds the delta. A count of 3
  // changed by -1 becomes 2, and that 2 is what the RETURNING row shows.
  static const std::string text =
      "INSERT INTO index_counts (threads, every_tag, tag, processor_model, index_value, results)"
      " SELECT threads, every_tag, tag, processor_model, index_value, delta"
      " FROM scope WHERE true"  // SQLite reads ON CONFLICT after a SELECT only behind a WHERE
      " ON CONFLICT (threads, every_tag, tag, processor_model, index_value)"
      " DO UPDATE SET results = index_counts.results + excluded.results"
      " RETURNING threads, every_tag, tag, results";
  return text;
}

const SqlText& nearestIndexStatement(bool above) {
  // The results > 0 condition skips indexes whose count has fallen to zero. With counts 100:2,
  // 120:0, 130:1 and $5 = 110, above gives 130 and below gives 100.
  static const std::string scope =
      "SELECT index_value, results FROM index_counts WHERE threads = $1 AND every_tag = $2 AND tag = $3"
      " AND processor_model = $4 AND results > 0";
  static const SqlText higher{"nearest_above", scope + " AND index_value > $5 ORDER BY index_value LIMIT 1"};
  static const SqlText lower{"nearest_below", scope + " AND index_value < $5 ORDER BY index_value DESC LIMIT 1"};
  return above ? higher : lower;
}

// Only two forms are built: a count of 2 picks the two-line statement, and any other count picks
// the four-line one.
const SqlText& writeLinesStatement(std::size_t count) {
  // A result counts under two scopes, or four with a tag.
  const auto make = [](std::size_t lines) {
    std::string text = "INSERT INTO processor_lines (" + std::string(kLineColumns) + ") VALUES ";
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t first = 2 + 8 * line;
      const auto parameter = [&](std::size_t offset) {
        std::string name = "$";
        return name += std::to_string(first + offset);
      };
      text += std::string(line ? ", " : "") + "(" + parameter(0) + ", " + parameter(1) + ", " + parameter(2) +
              ", $1, " + parameter(3) + ", " + parameter(4) + ", " + parameter(5) + ", " + parameter(6) + ", " +
              parameter(7) + ")";
    }
    // On a line that already exists, every stored field is replaced by the new value rather than
    // added to.
    return SqlText{"write_lines_" + std::to_string(lines),
                   text + " ON CONFLICT (threads, every_tag, tag, processor_model) DO UPDATE SET"
                          " results = excluded.results, median_index = excluded.median_index,"
                          " below_median = excluded.below_median, at_median = excluded.at_median,"
                          " best_index = excluded.best_index"};
  };
  static const std::array<SqlText, 2> statements = {make(2), make(4)};
  return count == 2 ? statements[0] : statements[1];
}

std::vector<SqlValue> insertResultParameters(const IndexedResult& result, const std::string& receivedAt) {
  return {result.resultId,
          receivedAt,
          result.createdAt,
          result.processorModel,
          result.processorCount,
          std::int64_t{result.threads},
          std::int64_t{result.runs},
          std::int64_t{result.index},
          SqlValue::optionalText(result.tag),
          result.programVersion,
          result.platform,
          result.document};
}

std::vector<SqlValue> nearestIndexParameters(const CountScope& scope, const std::string& processorModel,
                                             std::int32_t index) {
  return {scope.threads, scope.everyTag, scope.tag, processorModel, std::int64_t{index}};
}

std::vector<SqlValue> writeLinesParameters(const std::string& processorModel, const std::vector<ScopeLine>& lines) {
  // The model comes once as $1, then eight values per line in the tuple order of
  // writeLinesStatement, so four lines give 33 parameters.
  std::vector<SqlValue> parameters = {processorModel};
  for (const auto& [scope, line] : lines) {
    parameters.insert(parameters.end(), {scope.threads, scope.everyTag, scope.tag, line.results,
                                         std::int64_t{line.medianIndex}, line.belowMedian, line.atMedian,
                                         std::int64_t{line.bestIndex}});
  }
  return parameters;
}

SqlQuery resultPageQuery(const ResultPageQuery& query, std::int64_t before) {
  // The cursor is $1 and the conditions follow in kPageConditions order, so the form bits and
  // parameter numbers agree with makePageStatements.
  static const std::array<SqlText, kPageForms> statements = makePageStatements();
  const ResultFilter& filter = query.filter;
  const std::array<std::optional<SqlValue>, kPageConditions.size()> conditions = {
      filter.processorModel ? std::optional<SqlValue>(*filter.processorModel) : std::nullopt,
      filter.tag ? std::optional<SqlValue>(*filter.tag) : std::nullopt,
      filter.threads ? std::optional<SqlValue>(std::int64_t{*filter.threads}) : std::nullopt};
  std::vector<SqlValue> parameters = {before};
  int form = 0;
  for (std::size_t condition = 0; condition < conditions.size(); ++condition) {
    if (!conditions[condition]) continue;
    // Example: a tag and threads 8 with limit 20 give form 2|4 = 6 and parameters {before, tag, 8,
    // 21}, matching result_page_6's tag = $2, threads = $3, LIMIT $4.
    form |= 1 << condition;
    parameters.push_back(*conditions[condition]);
  }
  parameters.push_back(std::int64_t{query.limit} + 1);
  return SqlQuery{&statements[form], std::move(parameters)};
}

const SqlText& selectResultStatement() {
  static const SqlText statement{"select_result",
                                 "SELECT " + std::string(kResultColumns) + " FROM results WHERE result_id = $1"};
  return statement;
}

SqlQuery processorLinesQuery(const ResultFilter& filter) {
  static const std::array<SqlText, 2> statements = makeLineStatements();
  // The scope from filterScope supplies $1 to $3; a model filter adds $4 and switches to the
  // second form.
  const CountScope scope = filterScope(filter);
  std::vector<SqlValue> parameters = {scope.threads, scope.everyTag, scope.tag};
  if (!filter.processorModel) return SqlQuery{&statements[0], std::move(parameters)};
  parameters.emplace_back(*filter.processorModel);
  return SqlQuery{&statements[1], std::move(parameters)};
}

const SqlText& pingStatement() {
  static const SqlText statement{"ping", "SELECT 1"};
  return statement;
}

Status checkStorableResult(const IndexedResult& result) {
  // Threads is checked before any text, so a result failing both checks reports only the thread
  // count.
  if (result.threads < 1) {
    return Status::failure("threads.count must be at least 1, not " + std::to_string(result.threads));
  }
  // Each name is the submitted document's member path, except for the document itself.
  const std::array<std::pair<std::string_view, const std::string*>, 7> texts = {{
      {"result_id", &result.resultId},
      {"created_at", &result.createdAt},
      {"machine.processor_model", &result.processorModel},
      {"machine.number_of_processors", &result.processorCount},
      {"program.version", &result.programVersion},
      {"program.build.platform", &result.platform},
      {"the document", &result.document},
  }};
  for (const auto& [field, text] : texts) {
    if (holdsNul(*text)) return Status::failure(std::string(field) + std::string(kHoldsNul));
  }
  if (result.tag && holdsNul(*result.tag)) return Status::failure("tag" + std::string(kHoldsNul));
  return Status::success();
}

Status checkStorable(const IndexedResult& result, const std::string& receivedAt) {
  if (holdsNul(receivedAt)) return Status::failure("received_at" + std::string(kHoldsNul));
  return checkStorableResult(result);
}
