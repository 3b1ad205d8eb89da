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

// A scope, and how many results of the model are at the index there.
using ScopeCount = std::pair<CountScope, std::int64_t>;

// A store's write transaction, as putResult and removeResult drive it. A
// failure of the database is an exception; the transaction is rolled back
// unless it was committed.
class StoreTransaction {
 public:
  // Files the result unless a result of its id is there; whether it did.
  virtual bool insertResult(const IndexedResult& result, const std::string& receivedAt) = 0;
  // Removes the result of this id, if there is one.
  virtual std::optional<CountedResult> deleteResult(const std::string& resultId) = 0;
  // Adds `delta` to the result's counts under each of its scopes, and
  // gives each scope with its count afterwards.
  virtual std::vector<ScopeCount> changeCounts(const CountedResult& result, int delta) = 0;
  // The model's lines under the result's scopes (a scope without a line
  // may be left out), locked until the transaction ends.
  virtual std::vector<std::pair<CountScope, ProcessorLine>> lockLines(const CountedResult& result) = 0;
  // The nearest index above (or below) `index` that a result of the model
  // reached under the scope, and how many did.
  virtual std::optional<IndexCount> nearestIndex(const CountScope& scope, const std::string& processorModel,
                                                 std::int32_t index, bool above) = 0;
  virtual void writeLine(const CountScope& scope, const std::string& processorModel, const ProcessorLine& line) = 0;
  virtual void commit() = 0;

 protected:
  ~StoreTransaction() = default;
};

// put() within `transaction`, committed when it stored the result.
StatusOr<PutOutcome> putResult(StoreTransaction& transaction, const IndexedResult& result,
                               const std::string& receivedAt);

// remove() within `transaction`, committed when it removed the result.
StatusOr<bool> removeResult(StoreTransaction& transaction, const std::string& resultId);
