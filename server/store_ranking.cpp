#include "server/store_ranking.h"

#include <algorithm>

void ProcessorRanking::add(std::string_view processorModel, std::int32_t index, std::int64_t results) {
  if (results < 1) return;
  if (processorModel != model_ || counts_.empty()) {
    closeModel();
    model_.assign(processorModel);
  }
  counts_.emplace_back(index, results);
}

void ProcessorRanking::closeModel() {
  if (counts_.empty()) return;
  ProcessorSummary line;
  line.processorModel = model_;
  for (const auto& count : counts_) line.results += count.second;
  // The median is the result in place ceil(n / 2), counted from 1: the
  // middle one of an odd count, the lower middle one of an even count.
  const std::int64_t place = (line.results + 1) / 2;
  std::int64_t seen = 0;
  for (const auto& [index, results] : counts_) {
    seen += results;
    if (seen >= place) {
      line.medianIndex = index;
      break;
    }
  }
  line.bestIndex = counts_.back().first;
  lines_.push_back(std::move(line));
  counts_.clear();
}

std::vector<ProcessorSummary> ProcessorRanking::ranked() && {
  closeModel();
  std::sort(lines_.begin(), lines_.end(), [](const ProcessorSummary& a, const ProcessorSummary& b) {
    if (a.medianIndex != b.medianIndex) return a.medianIndex > b.medianIndex;
    return a.processorModel < b.processorModel;
  });
  return std::move(lines_);
}
