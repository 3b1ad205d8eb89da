#include "server/store_writes.h"

namespace {

// Brings the model's line under each changed scope along with its counts.
Status updateLines(StoreTransaction& transaction, const CountedResult& result, int delta,
                   const std::vector<ScopeCount>& changed) {
  const std::vector<std::pair<CountScope, ProcessorLine>> lines = transaction.lockLines(result);
  for (const auto& [scope, countAtIndex] : changed) {
    ProcessorLine line;
    for (const auto& [lineScope, found] : lines) {
      if (lineScope == scope) line = found;
    }
    const NearestIndex nearest = [&, &scope = scope](std::int32_t index, bool above) {
      return transaction.nearestIndex(scope, result.processorModel, index, above);
    };
    const StatusOr<ProcessorLine> updated = delta > 0
                                                ? lineWithResult(line, result.index, nearest)
                                                : lineWithoutResult(line, result.index, countAtIndex, nearest);
    if (!updated.ok()) return updated.status();
    transaction.writeLine(scope, result.processorModel, updated.value());
  }
  return Status::success();
}

}  // namespace

StatusOr<PutOutcome> putResult(StoreTransaction& transaction, const IndexedResult& result,
                               const std::string& receivedAt) {
  if (!transaction.insertResult(result, receivedAt)) return PutOutcome::alreadyStored;
  const CountedResult counted{result.threads, result.tag, result.processorModel, result.index};
  const Status updated = updateLines(transaction, counted, 1, transaction.changeCounts(counted, 1));
  if (!updated.ok()) return updated;
  transaction.commit();
  return PutOutcome::stored;
}

StatusOr<bool> removeResult(StoreTransaction& transaction, const std::string& resultId) {
  const std::optional<CountedResult> removed = transaction.deleteResult(resultId);
  if (!removed) return false;
  const Status updated = updateLines(transaction, *removed, -1, transaction.changeCounts(*removed, -1));
  if (!updated.ok()) return updated;
  transaction.commit();
  return true;
}
