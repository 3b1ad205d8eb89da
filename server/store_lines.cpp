#include "server/store_lines.h"

#include <algorithm>

namespace {

Status disagreement() {
  return Status::failure("the database's processor lines disagree with its counts");
}

// Moves the median one distinct index down or up when the place of the
// median, ceil(n / 2), has left the results at the median.
Status settleMedian(ProcessorLine& line, const NearestIndex& nearest) {
  const std::int64_t place = (line.results + 1) / 2;
  if (place <= line.belowMedian) {
    const std::optional<IndexCount> lower = nearest(line.medianIndex, false);
    if (!lower || lower->results > line.belowMedian) return disagreement();
    line.medianIndex = lower->index;
    line.atMedian = lower->results;
    line.belowMedian -= lower->results;
  } else if (place > line.belowMedian + line.atMedian) {
    const std::optional<IndexCount> higher = nearest(line.medianIndex, true);
    if (!higher) return disagreement();
    line.belowMedian += line.atMedian;
    line.medianIndex = higher->index;
    line.atMedian = higher->results;
  }
  return Status::success();
}

}  // namespace

CountScope filterScope(const ResultFilter& filter) {
  CountScope scope;
  if (filter.threads) scope.threads = *filter.threads < 1 ? -1 : *filter.threads;
  if (filter.tag) {
    scope.everyTag = 0;
    scope.tag = *filter.tag;
  }
  return scope;
}

StatusOr<ProcessorLine> lineWithResult(ProcessorLine line, std::int32_t index, const NearestIndex& nearest) {
  if (line.results == 0) return ProcessorLine{1, index, 0, 1, index};
  ++line.results;
  if (index < line.medianIndex) {
    ++line.belowMedian;
  } else if (index == line.medianIndex) {
    ++line.atMedian;
  }
  line.bestIndex = std::max(line.bestIndex, index);
  if (Status settled = settleMedian(line, nearest); !settled.ok()) return settled;
  return line;
}

StatusOr<ProcessorLine> lineWithoutResult(ProcessorLine line, std::int32_t index, std::int64_t leftAtIndex,
                                          const NearestIndex& nearest) {
  if (line.results < 1 || index > line.bestIndex) return disagreement();
  if (line.results == 1) return ProcessorLine{};
  --line.results;
  if (index < line.medianIndex) {
    --line.belowMedian;
  } else if (index == line.medianIndex) {
    --line.atMedian;
  }
  if (Status settled = settleMedian(line, nearest); !settled.ok()) return settled;
  if (index == line.bestIndex && leftAtIndex == 0) {
    const std::optional<IndexCount> best = nearest(index, false);
    if (!best) return disagreement();
    line.bestIndex = best->index;
  }
  return line;
}

void rankProcessors(std::vector<ProcessorSummary>& lines) {
  std::sort(lines.begin(), lines.end(), [](const ProcessorSummary& a, const ProcessorSummary& b) {
    if (a.medianIndex != b.medianIndex) return a.medianIndex > b.medianIndex;
    return a.processorModel < b.processorModel;
  });
}
