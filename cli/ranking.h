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
// reference processors in the chart's order (app/ranking.h).
std::array<RankingRow, 20> rankingRows(std::int32_t index);

// This machine's place among the 20 rows, by the chart's own order
// (app/ranking.h).
int machineRank(std::int32_t index);

// The label without its left padding and its closing colon.
std::string plainLabel(const std::string& label);
