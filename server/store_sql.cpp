#include "server/store_sql.h"

#include <array>
#include <utility>

namespace {

constexpr std::string_view kResultColumns =
    "received_order, result_id, received_at, created_at, processor_model, processor_count, threads, runs,"
    " index_value, tag, program_version, platform, document";

// The optional conditions of a page, in the order of their parameters.
constexpr std::array<std::string_view, 3> kPageConditions = {
    " AND processor_model = $", " AND tag = $", " AND threads = $"};
constexpr int kPageForms = 1 << kPageConditions.size();

// Each combination of filters has its own statement, so that each can use
// its index (a statement for all of them, "($2 IS NULL OR ...)", would be
// planned once for every filter).
std::array<SqlText, kPageForms> makePageStatements() {
  std::array<SqlText, kPageForms> statements;
  for (int form = 0; form < kPageForms; ++form) {
    std::string text = "SELECT " + std::string(kResultColumns) + " FROM results WHERE received_order < $1";
    int parameter = 2;
    for (std::size_t condition = 0; condition < kPageConditions.size(); ++condition) {
      if (form & (1 << condition)) text += std::string(kPageConditions[condition]) + std::to_string(parameter++);
    }
    text += " ORDER BY received_order DESC LIMIT $" + std::to_string(parameter);
    statements[form] = SqlText{"result_page_" + std::to_string(form), std::move(text)};
  }
  return statements;
}

std::array<SqlText, 2> makeCountStatements() {
  const std::string text =
      "SELECT processor_model, index_value, results FROM index_counts"
      " WHERE threads = $1 AND every_tag = $2 AND tag = $3 AND results > 0";
  const std::string order = " ORDER BY processor_model, index_value";
  return {SqlText{"index_counts_0", text + order},
          SqlText{"index_counts_1", text + " AND processor_model = $4" + order}};
}

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }
constexpr std::string_view kHoldsNul = " holds a NUL character, which the board cannot keep";

}  // namespace

std::string applyCounts(std::string_view delta) {
  return "INSERT INTO index_counts (threads, every_tag, tag, processor_model, index_value, results)"
         " SELECT threads, every_tag, tag, processor_model, index_value, " +
         std::string(delta) +
         " FROM scope WHERE true"  // SQLite reads ON CONFLICT after a SELECT only behind a WHERE
         " ON CONFLICT (threads, every_tag, tag, processor_model, index_value)"
         " DO UPDATE SET results = index_counts.results + excluded.results";
}

const SqlText& selectResultStatement() {
  static const SqlText statement{"select_result",
                                 "SELECT " + std::string(kResultColumns) + " FROM results WHERE result_id = $1"};
  return statement;
}

SqlQuery resultPageQuery(const ResultPageQuery& query, std::int64_t before) {
  static const std::array<SqlText, kPageForms> statements = makePageStatements();
  const ResultFilter& filter = query.filter;
  std::vector<SqlValue> parameters = {before};
  int form = 0;
  if (filter.processorModel) {
    form |= 1;
    parameters.emplace_back(*filter.processorModel);
  }
  if (filter.tag) {
    form |= 2;
    parameters.emplace_back(*filter.tag);
  }
  if (filter.threads) {
    form |= 4;
    parameters.emplace_back(std::int64_t{*filter.threads});
  }
  parameters.emplace_back(std::int64_t{query.limit} + 1);
  return SqlQuery{&statements[form], std::move(parameters)};
}

SqlQuery indexCountsQuery(const ResultFilter& filter) {
  static const std::array<SqlText, 2> statements = makeCountStatements();
  // A thread count below 1 selects no result, as in a page; 0 is the
  // scope of every thread count, so such a filter asks for -1 instead.
  const std::int64_t threads = !filter.threads ? 0 : *filter.threads < 1 ? -1 : *filter.threads;
  std::vector<SqlValue> parameters = {threads,
                                      std::int64_t{filter.tag ? 0 : 1}, filter.tag.value_or("")};
  if (!filter.processorModel) return SqlQuery{&statements[0], std::move(parameters)};
  parameters.emplace_back(*filter.processorModel);
  return SqlQuery{&statements[1], std::move(parameters)};
}

Status checkStorableResult(const IndexedResult& result) {
  if (result.threads < 1) {
    return Status::failure("threads.count must be at least 1, not " + std::to_string(result.threads));
  }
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
