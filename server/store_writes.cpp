/*
 * Recomputes the model's line under each changed scope, with the result added when delta is
 * positive and removed otherwise, asking the writer for neighbouring indexes.
 */
#include "server/store_writes.h"

Status updateLines(LineWriter& writer, const CountedResult& result, int delta, const std::vector<ScopeChange>& changes) {
  std::vector<ScopeLine> lines;
  for (const ScopeChange& change : changes) {
    const NearestIndex nearest = [&](std::int32_t index, bool above) {
      return writer.nearestIndex(change.scope, result.processorModel, index, above);
    };
    const StatusOr<ProcessorLine> updated = delta > 0
                                                ? lineWithResult(change.line, result.index, nearest)
                                                : lineWithoutResult(change.line, result.index, change.countAtIndex,
                                                                    nearest);
    // The first failing scope returns before writeLines, so no line is written.
    if (!updated.ok()) return updated.status();
    lines.emplace_back(change.scope, updated.value());
  }
  writer.writeLines(result.processorModel, lines);
  return Status::success();
}
