#pragma once

// The statements that both stores run, in the SQL that SQLite and
// PostgreSQL share. Parameters are written $1, $2, ...: PostgreSQL numbers
// them so, SQLite binds them by those names. Every text here is made of
// constants; what a request brings in only ever travels as a parameter.
// The texts are constants or built on first use: a store's own statements
// may be made from them during start-up in any order.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/status.h"
#include "server/storage.h"

// A statement, named for the caches of prepared statements.
struct SqlText {
  std::string name;
  std::string text;
};

// A parameter's value.
using SqlValue = std::variant<std::int64_t, std::string>;

// A statement of a form chosen by a query, with its parameters ($1, $2,
// ... in order).
struct SqlQuery {
  const SqlText* statement;
  std::vector<SqlValue> parameters;
};

// Files a result in results, unless its result_id is there: $1 result_id,
// $2 received_at, $3 created_at, $4 processor_model, $5 processor_count,
// $6 threads, $7 runs, $8 index_value, $9 tag (null for none),
// $10 program_version, $11 platform, $12 document.
inline constexpr std::string_view kInsertResult =
    "INSERT INTO results (result_id, received_at, created_at, processor_model, processor_count, threads, runs,"
    " index_value, tag, program_version, platform, document)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) ON CONFLICT (result_id) DO NOTHING";

// The columns that index_counts counts a result by, in the order that
// kCountScopes reads them from the relation "counted".
inline constexpr std::string_view kCountedColumns = "threads, tag, processor_model, index_value";

// Removes the result whose result_id is $1, returning its kCountedColumns.
inline constexpr std::string_view kDeleteResult =
    "DELETE FROM results WHERE result_id = $1 RETURNING threads, tag, processor_model, index_value";

// The common table expression "scope": every result of "counted" under
// each of its scopes (four; two without a tag, as a NULL tag is no tag),
// in one order, so that concurrent writers lock count rows in the same
// order. Follows "WITH counted ... AS (...), ".
inline constexpr std::string_view kCountScopes =
    "scope (threads, every_tag, tag, processor_model, index_value) AS ("
    "SELECT threads, 0, tag, processor_model, index_value FROM counted WHERE tag IS NOT NULL"
    " UNION ALL SELECT 0, 0, tag, processor_model, index_value FROM counted WHERE tag IS NOT NULL"
    " UNION ALL SELECT threads, 1, '', processor_model, index_value FROM counted"
    " UNION ALL SELECT 0, 1, '', processor_model, index_value FROM counted)";

// Adds `delta` (a constant or a parameter) to the count of each row of
// "scope", creating the count where there is none.
std::string applyCounts(std::string_view delta);

// The result whose result_id is $1, in the columns of ResultColumn.
const SqlText& selectResultStatement();

// A page of results newest first, after the cursor: the form that the
// query's filter needs, its parameters, and room for one row more than
// the limit (whether a next page exists). `before`: the received order
// that the page starts below.
SqlQuery resultPageQuery(const ResultPageQuery& query, std::int64_t before);

// The counts under the filter's scope (processor_model, index_value,
// results), grouped by model, indexes ascending: what ProcessorRanking
// reads.
SqlQuery indexCountsQuery(const ResultFilter& filter);

// Whether the database answers.
inline constexpr std::string_view kPing = "SELECT 1";

// The columns that selectResultStatement and resultPageQuery read, in order.
enum ResultColumn {
  kReceivedOrderColumn,
  kResultIdColumn,
  kReceivedAtColumn,
  kCreatedAtColumn,
  kProcessorModelColumn,
  kProcessorCountColumn,
  kThreadsColumn,
  kRunsColumn,
  kIndexColumn,
  kTagColumn,
  kProgramVersionColumn,
  kPlatformColumn,
  kDocumentColumn,
};

// A stored result from a row of kResultColumns. Row: text(column),
// integer(column) and isNull(column).
template <class Row>
StoredResult storedResultFromRow(const Row& row) {
  StoredResult stored;
  IndexedResult& result = stored.result;
  result.resultId = row.text(kResultIdColumn);
  stored.receivedAt = row.text(kReceivedAtColumn);
  result.createdAt = row.text(kCreatedAtColumn);
  result.processorModel = row.text(kProcessorModelColumn);
  result.processorCount = row.text(kProcessorCountColumn);
  result.threads = static_cast<int>(row.integer(kThreadsColumn));
  result.runs = static_cast<int>(row.integer(kRunsColumn));
  result.index = static_cast<std::int32_t>(row.integer(kIndexColumn));
  if (!row.isNull(kTagColumn)) result.tag = row.text(kTagColumn);
  result.programVersion = row.text(kProgramVersionColumn);
  result.platform = row.text(kPlatformColumn);
  result.document = row.text(kDocumentColumn);
  return stored;
}

// checkStorableResult, and a receivedAt without a NUL: what put() checks
// before it asks the database.
Status checkStorable(const IndexedResult& result, const std::string& receivedAt);
