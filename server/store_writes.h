#pragma once

// What filing or removing a result does to the board's counts and lines,
// the same in both databases: a result counts under each of its scopes
// (index_counts), and its model's line under each (processor_lines)
// follows, its median moving one distinct index at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/status.h"
#include "server/storage.h"
#include "server/store_lines.h"

// What a result counts by.
struct CountedResult {
  int threads = 1;
  std::optional<std::string> tag;
  std::string processorModel;
  std::int32_t index = 0;
};

// One scope of a result that came or went: how many results of the model
// are at its index there now, and the model's line there as it was (no
// results: none yet).
struct ScopeChange {
  CountScope scope;
  std::int64_t countAtIndex = 0;
  ProcessorLine line;
};

// A scope and the model's line there.
using ScopeLine = std::pair<CountScope, ProcessorLine>;

// The part of a write transaction that brings lines along: a failure of
// the database is an exception. The lines it reads stay locked until the
// transaction ends, so that two writes of one model take turns.
class LineWriter {
 public:
  // The nearest index above (or below) `index` that a result of the model
  // reached under the scope, and how many did.
  virtual std::optional<IndexCount> nearestIndex(const CountScope& scope, const std::string& processorModel,
                                                 std::int32_t index, bool above) = 0;
  // Writes the model's lines.
  virtual void writeLines(const std::string& processorModel, const std::vector<ScopeLine>& lines) = 0;

 protected:
  ~LineWriter() = default;
};

// Once a result's counts changed by `delta` (1: it came, -1: it went),
// brings its model's line under each changed scope along.
Status updateLines(LineWriter& writer, const CountedResult& result, int delta, const std::vector<ScopeChange>& changes);

// A row of a count change, as the stores' statements return them: from
// column `first`, the scope's threads, every_tag and tag, the count at the
// result's index, then the line's results, median_index, below_median,
// at_median and best_index, NULL where a scope has no line yet. Row:
// text(column), integer(column), isNull(column).
template <class Row>
ScopeChange scopeChangeFromRow(const Row& row, int first = 0) {
  ScopeChange change;
  change.scope = {row.integer(first), row.integer(first + 1), row.text(first + 2)};
  change.countAtIndex = row.integer(first + 3);
  if (!row.isNull(first + 4)) {
    change.line = {row.integer(first + 4), static_cast<std::int32_t>(row.integer(first + 5)),
                   row.integer(first + 6), row.integer(first + 7), static_cast<std::int32_t>(row.integer(first + 8))};
  }
  return change;
}
