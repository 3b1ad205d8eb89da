#pragma once

// The board's processor lines, kept up to date as results come and go:
// for each model under each scope, how many results, their median index
// and the best. One result more or less moves the median by at most one
// of the model's distinct indexes, so a write looks at one neighbour in
// the counts, never at every result, and the board reads one row per
// model, however many results and distinct indexes there are.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/status.h"
#include "server/storage.h"

// Where a result counts: under its thread count and under 0 (every thread
// count), under its tag (every_tag 0) and under every tag (every_tag 1,
// tag ""). A filter of the board reads one scope.
struct CountScope {
  std::int64_t threads = 0;
  std::int64_t everyTag = 1;
  std::string tag;

  bool operator==(const CountScope&) const = default;
};

// The scope that a filter's thread count and tag select. A thread count
// below 1 selects nothing: the scope of thread count -1, which is empty.
CountScope filterScope(const ResultFilter& filter);

// A model's line under one scope.
struct ProcessorLine {
  std::int64_t results = 0;  // 0: no line
  std::int32_t medianIndex = 0;
  std::int64_t belowMedian = 0;  // results whose index is below the median
  std::int64_t atMedian = 0;     // results whose index is the median
  std::int32_t bestIndex = 0;
};

// An index that results of a model reached, and how many did.
struct IndexCount {
  std::int32_t index = 0;
  std::int64_t results = 0;
};

// The nearest index above (or below) `index` that a result of the model
// reached under the scope, as the counts are after the change.
using NearestIndex = std::function<std::optional<IndexCount>(std::int32_t index, bool above)>;

// The line once one result of `index` has come. The median is the result
// in place ceil(n / 2) counted from the lowest index: the lower middle of
// an even count.
StatusOr<ProcessorLine> lineWithResult(ProcessorLine line, std::int32_t index, const NearestIndex& nearest);

// The line once one result of `index` has gone, `leftAtIndex` results
// being left at that index; a line of no results when it was the last.
StatusOr<ProcessorLine> lineWithoutResult(ProcessorLine line, std::int32_t index, std::int64_t leftAtIndex,
                                          const NearestIndex& nearest);

// The lines in the board's order: the highest median first, ties by the
// model's name (byte order).
void rankProcessors(std::vector<ProcessorSummary>& lines);
