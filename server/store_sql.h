#pragma once

// The statements that both stores run, in the SQL that SQLite and
// PostgreSQL share. Parameters are written $1, $2, ...: PostgreSQL numbers
// them so, SQLite binds them by those names. Every text here is made of
// constants; what a request brings in only ever travels as a parameter.
// Each text is built on its first use, so a store's statements may be
// made of them at any time.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "results/status.h"
#include "server/storage.h"
#include "server/store_lines.h"
#include "server/store_writes.h"

// A statement, named for the caches of prepared statements.
struct SqlText {
  std::string name;
  std::string text;
};

// A parameter's value; std::monostate is NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// A statement of a form chosen by a query, with its parameters ($1, $2,
// ... in order).
struct SqlQuery {
  const SqlText* statement;
  std::vector<SqlValue> parameters;
};

// Files a result in results unless its result_id is there: $1 result_id,
// $2 received_at, $3 created_at, $4 processor_model, $5 processor_count,
// $6 threads, $7 runs, $8 index_value, $9 tag (null for none),
// $10 program_version, $11 platform, $12 document.
const SqlText& insertResultStatement();
std::vector<SqlValue> insertResultParameters(const IndexedResult& result, const std::string& receivedAt);

// Removes the result whose result_id is $1, returning what it counted by:
// threads, tag, processor_model, index_value.
const SqlText& deleteResultStatement();

// A row of deleteResultStatement. Row, here and below: text(column),
// integer(column) and isNull(column).
template <class Row>
CountedResult countedResultFromRow(const Row& row) {
  CountedResult result;
  result.threads = static_cast<int>(row.integer(0));
  if (!row.isNull(1)) result.tag = row.text(1);
  result.processorModel = row.text(2);
  result.index = static_cast<std::int32_t>(row.integer(3));
  return result;
}

// Adds $5 to the counts of a result ($1 threads, $2 tag or null, $3
// processor_model, $4 index_value) under each of its scopes, in one order
// (so that concurrent writers lock the rows in the same order), returning
// each scope (threads, every_tag, tag) with its count afterwards.
// `makeLines`: also makes the model's missing lines under those scopes
// (results 0), so that lockLinesStatement finds a row to lock
// (PostgreSQL; SQLite's writers take turns and need no row locks).
const SqlText& changeCountsStatement(bool makeLines);
std::vector<SqlValue> changeCountsParameters(const CountedResult& result, int delta);

template <class Row>
ScopeCount scopeCountFromRow(const Row& row) {
  return {CountScope{row.integer(0), row.integer(1), row.text(2)}, row.integer(3)};
}

// The lines of model $1 under the scopes of a result of $2 threads and
// tag $3 (or null): threads, every_tag, tag, results, median_index,
// below_median, at_median, best_index. `forUpdate`: locked, in the order
// of their key.
const SqlText& lockLinesStatement(bool forUpdate);
std::vector<SqlValue> lockLinesParameters(const CountedResult& result);

template <class Row>
std::pair<CountScope, ProcessorLine> scopedLineFromRow(const Row& row) {
  return {CountScope{row.integer(0), row.integer(1), row.text(2)},
          ProcessorLine{row.integer(3), static_cast<std::int32_t>(row.integer(4)), row.integer(5), row.integer(6),
                        static_cast<std::int32_t>(row.integer(7))}};
}

// The nearest index above (or below) $5 that a result of model $4 reached
// under the scope $1 threads, $2 every_tag, $3 tag: index_value, results.
const SqlText& nearestIndexStatement(bool above);
std::vector<SqlValue> nearestIndexParameters(const CountScope& scope, const std::string& processorModel,
                                             std::int32_t index);

template <class Row>
IndexCount indexCountFromRow(const Row& row) {
  return {static_cast<std::int32_t>(row.integer(0)), row.integer(1)};
}

// Writes the line of model $4 under the scope $1 threads, $2 every_tag,
// $3 tag: $5 results, $6 median_index, $7 below_median, $8 at_median,
// $9 best_index.
const SqlText& writeLineStatement();
std::vector<SqlValue> writeLineParameters(const CountScope& scope, const std::string& processorModel,
                                          const ProcessorLine& line);

// A page of results newest first, after the cursor: the form that the
// query's filter needs, its parameters, and room for one row more than
// the limit (whether a next page exists). `before`: the received order
// that the page starts below.
SqlQuery resultPageQuery(const ResultPageQuery& query, std::int64_t before);

// The result whose result_id is $1, in the columns of ResultColumn.
const SqlText& selectResultStatement();

// The lines that have results under the filter's scope: processor_model,
// results, median_index, best_index, in no particular order.
SqlQuery processorLinesQuery(const ResultFilter& filter);

template <class Row>
ProcessorSummary processorSummaryFromRow(const Row& row) {
  return {row.text(0), row.integer(1), static_cast<std::int32_t>(row.integer(2)),
          static_cast<std::int32_t>(row.integer(3))};
}

// Whether the database answers.
const SqlText& pingStatement();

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

// A stored result from a row of ResultColumn.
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
