#pragma once

// The board's processor lines from the counts the stores keep: how many
// results of a model reached each index. A median read from counts is
// exact, and costs the model's distinct indexes, not its results.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

class ProcessorRanking {
 public:
  // The next count: all of a model's counts one after the other, each
  // model's indexes ascending. A count below 1 counts nothing.
  void add(std::string_view processorModel, std::int32_t index, std::int64_t results);

  // Each model's line (results, the median index, lower middle of an even
  // count, and the best), the highest median first, ties by name.
  std::vector<ProcessorSummary> ranked() &&;

 private:
  void closeModel();

  std::vector<ProcessorSummary> lines_;
  std::string model_;  // the model whose counts are coming in
  std::vector<std::pair<std::int32_t, std::int64_t>> counts_;  // its indexes, ascending, and their counts
};
