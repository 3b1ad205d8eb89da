#pragma once

// The statements that both stores run, in the SQL that SQLite and
// PostgreSQL share. Parameters are written $1, $2, ...: PostgreSQL numbers
// them so, SQLite binds them by those names. Every text here is made of
// constants; what a request brings in only ever travels as a parameter.
// Each text is built on its first use, so a store's statements may be
// made of them at any time.

#include <cstdint>
#include <string>
#include <optional>
#include <utility>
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

// A parameter's value: NULL, an integer or a text. (A plain record: GCC 12
// warns falsely about a std::variant of a string moved about in vectors.)
struct SqlValue {
  enum class Kind { null, integer, text };

  SqlValue() = default;
  SqlValue(std::int64_t value) : kind(Kind::integer), integer(value) {}  // NOLINT: as the value it holds
  SqlValue(std::string value) : kind(Kind::text), text(std::move(value)) {}  // NOLINT: as the value it holds
  // NULL for none.
  static SqlValue optionalText(const std::optional<std::string>& value) {
    return value ? SqlValue(*value) : SqlValue();
  }

  Kind kind = Kind::null;
  std::int64_t integer = 0;
  std::string text;
};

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

// The common table expression "scope": every change of the relation
// "counted" (threads, tag, processor_model, index_value, delta: 1 for a
// result that came, -1 for one that went) under each of its scopes,
// four, two without a tag, in one order, so that concurrent writers lock
// rows in the same order. Follows "WITH counted ... , ".
const std::string& countScopesSql();

// Adds each change of "scope" to its count, returning each scope
// (threads, every_tag, tag) with its count afterwards.
const std::string& changeCountsSql();

// The nearest index above (or below) $5 that a result of model $4 reached
// under the scope $1 threads, $2 every_tag, $3 tag: index_value, results.
const SqlText& nearestIndexStatement(bool above);
std::vector<SqlValue> nearestIndexParameters(const CountScope& scope, const std::string& processorModel,
                                             std::int32_t index);

template <class Row>
IndexCount indexCountFromRow(const Row& row) {
  return {static_cast<std::int32_t>(row.integer(0)), row.integer(1)};
}

// Writes `count` lines of model $1: from $2, eight parameters a line:
// threads, every_tag, tag, results, median_index, below_median,
// at_median, best_index.
const SqlText& writeLinesStatement(std::size_t count);
std::vector<SqlValue> writeLinesParameters(const std::string& processorModel, const std::vector<ScopeLine>& lines);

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
