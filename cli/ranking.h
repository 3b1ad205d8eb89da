#pragma once

// This machine among the built-in reference results, in the window's chart
// order.

#include <array>
#include <cstdint>
#include <string>

struct RankingRow {
  std::string label;  // as the score table holds it: 42 characters, right-aligned, ending in ':'
  std::int32_t score = 0;
  bool thisMachine = false;
};

// The 20 rows of the chart: this machine first with `index`, then the 19
// reference processors in descending order of score.
std::array<RankingRow, 20> rankingRows(std::int32_t index);

// This machine's place among the 20 rows: 1 + the number of reference scores
// strictly greater than `index` (an equal score does not push it down).
int rankOf(std::int32_t index);

// The label without its left padding and its closing colon.
std::string plainLabel(const std::string& label);
