#include "server/store_writes.h"

namespace {

// Brings the model's line under each changed scope along with its counts.
Status updateLines(StoreTransaction& transaction, const CountedResult& result, int delta,
                   const std::vector<ScopeChange>& changes) {
  std::vector<ScopeLine> lines;
  for (const ScopeChange& change : changes) {
    const NearestIndex nearest = [&](std::int32_t index, bool above) {
      return transaction.nearestIndex(change.scope, result.processorModel, index, above);
    };
    const StatusOr<ProcessorLine> updated = delta > 0
                                                ? lineWithResult(change.line, result.index, nearest)
                                                : lineWithoutResult(change.line, result.index, change.countAtIndex,
                                                                    nearest);
    if (!updated.ok()) return updated.status();
    lines.emplace_back(change.scope, updated.value());
  }
  transaction.writeLines(result.processorModel, lines);
  return Status::success();
}

}  // namespace

StatusOr<PutOutcome> putResult(StoreTransaction& transaction, const IndexedResult& result,
                               const std::string& receivedAt) {
  const std::optional<std::vector<ScopeChange>> changes = transaction.fileResult(result, receivedAt);
  if (!changes) return PutOutcome::alreadyStored;
  const CountedResult counted{result.threads, result.tag, result.processorModel, result.index};
  if (Status updated = updateLines(transaction, counted, 1, *changes); !updated.ok()) return updated;
  transaction.commit();
  return PutOutcome::stored;
}

StatusOr<bool> removeResult(StoreTransaction& transaction, const std::string& resultId) {
  const auto removed = transaction.unfileResult(resultId);
  if (!removed) return false;
  if (Status updated = updateLines(transaction, removed->first, -1, removed->second); !updated.ok()) return updated;
  transaction.commit();
  return true;
}
