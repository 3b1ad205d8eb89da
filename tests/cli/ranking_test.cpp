#include "cli/ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/ranking.h"
#include "app/score_table.h"

namespace {

// vorlandine-cli's rows and rank are the chart's: the same order of the
// built-in table, and a rank that agrees with where the index would stand.
TEST(RankOf, CommandLineRowsFollowTheChart) {
  ScoreTable table;
  fillScoreTable(table);
  for (const std::int32_t index : {-1, 0, 12, 50, 134, 135, 700}) {
    table.scores[0] = index;
    const ScoreTable ordered = chartOrder(table);
    const std::array<RankingRow, 20> rows = rankingRows(index);
    for (std::size_t row = 0; row < 20; ++row) {
      EXPECT_EQ(rows[row].label, ordered.labels[row]);
      EXPECT_EQ(rows[row].score, ordered.scores[row]);
    }
    int above = 0;
    for (std::size_t row = 1; row < 20; ++row) above += ordered.scores[row] > index;
    EXPECT_EQ(machineRank(index), 1 + above) << "index " << index;
    EXPECT_EQ(machineRank(index), rankOf(table, index));
  }
}

}  // namespace
