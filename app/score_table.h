#pragma once

#include <array>
#include <cstdint>
#include <string>

// The built-in reference results: row 0 is this processor, rows 1 to 19 the
// reference processors. Labels and scores are parallel arrays; any reordering
// moves a label and its score together.
struct ScoreTable {
  std::array<std::string, 20> labels;
  std::array<std::int32_t, 20> scores{};
};

// Writes all 20 rows of the built-in table, in row order.
void fillScoreTable(ScoreTable& table);
