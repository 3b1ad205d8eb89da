#pragma once

// Filing and removing a result, the same in both databases: the result's
// row, its counts under each of its scopes and the lines of its model, in
// one write transaction that a store provides.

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

// A store's write transaction, as putResult and removeResult drive it. A
// failure of the database is an exception; the transaction is rolled back
// unless it was committed. The lines a write reads stay locked until it
// ends, so that two writes of one model take turns.
class StoreTransaction {
 public:
  // Files the result and counts it under each of its scopes; nothing when
  // a result of its id is there (nothing changed).
  virtual std::optional<std::vector<ScopeChange>> fileResult(const IndexedResult& result,
                                                             const std::string& receivedAt) = 0;
  // Removes the result of this id and takes it out of its counts; nothing
  // when there is none.
  virtual std::optional<std::pair<CountedResult, std::vector<ScopeChange>>> unfileResult(
      const std::string& resultId) = 0;
  // The nearest index above (or below) `index` that a result of the model
  // reached under the scope, and how many did.
  virtual std::optional<IndexCount> nearestIndex(const CountScope& scope, const std::string& processorModel,
                                                 std::int32_t index, bool above) = 0;
  // Writes the model's lines.
  virtual void writeLines(const std::string& processorModel, const std::vector<ScopeLine>& lines) = 0;
  virtual void commit() = 0;

 protected:
  ~StoreTransaction() = default;
};

// put() within `transaction`, committed when it stored the result.
StatusOr<PutOutcome> putResult(StoreTransaction& transaction, const IndexedResult& result,
                               const std::string& receivedAt);

// remove() within `transaction`, committed when it removed the result.
StatusOr<bool> removeResult(StoreTransaction& transaction, const std::string& resultId);

// The changes as the database returns them: one row per scope, with its
// count and its line, or the line's columns NULL where a scope has no line
// yet (SQLite). Row: text(column), integer(column), isNull(column);
// columns from `first`: threads, every_tag, tag, count, then the line's
// results, median_index, below_median, at_median, best_index.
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
