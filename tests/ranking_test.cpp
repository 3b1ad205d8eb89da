#include "app/ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

ScoreTable tableOf(const std::array<std::int32_t, 19>& scores) {
  ScoreTable table;
  table.labels[0] = "this machine";
  for (std::size_t row = 1; row < 20; ++row) {
    table.labels[row] = "row " + std::to_string(row);
    table.scores[row] = scores[row - 1];
  }
  return table;
}

// Equal scores end where the exchange loops leave them: neither in their
// first order nor in its reverse. The table given is left as it is.
TEST(ChartOrder, EqualScoresEndWhereTheExchangeLoopsLeaveThem) {
  struct Case {
    std::array<std::int32_t, 19> scores;
    std::array<int, 19> rowsInOrder;  // the given table's row now at rows 1, 2, ...
  };
  const Case cases[] = {
      {{5, 1, 5, 9, 5, -1, 7, 7, 0, 7, 3, 3, 3, 2, 2, -5, 6, 6, 6},
       {4, 7, 8, 10, 17, 18, 19, 3, 1, 5, 11, 12, 13, 15, 14, 2, 9, 6, 16}},
      {{12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    ScoreTable table = tableOf(c.scores);
    table.scores[0] = 87;
    const ScoreTable given = table;
    const ScoreTable ordered = chartOrder(table);
    EXPECT_EQ(table.labels, given.labels);
    EXPECT_EQ(table.scores, given.scores);
    EXPECT_EQ(ordered.labels[0], "this machine");
    EXPECT_EQ(ordered.scores[0], 87);
    for (std::size_t row = 1; row < 20; ++row) {
      const int from = c.rowsInOrder[row - 1];
      EXPECT_EQ(ordered.labels[row], "row " + std::to_string(from)) << "row " << row;
      EXPECT_EQ(ordered.scores[row], c.scores[static_cast<std::size_t>(from - 1)]) << "row " << row;
    }
  }
}

// The place of this machine counts the higher scores only: a tie with one
// or more reference scores leaves it above them.
TEST(RankOf, TiesWithReferenceScoresFollowTheExchangeLoops) {
  const ScoreTable table = tableOf({5, 1, 5, 9, 5, -1, 7, 7, 0, 7, 3, 3, 3, 2, 2, -5, 6, 6, 6});
  const struct {
    std::int32_t index;
    int rank;
  } cases[] = {
      {10, 1}, {9, 1}, {8, 2}, {7, 2}, {6, 5}, {5, 8}, {4, 11}, {3, 11}, {0, 17}, {-5, 19}, {-6, 20},
  };
  for (const auto& c : cases) EXPECT_EQ(rankOf(table, c.index), c.rank) << "index " << c.index;
}

}  // namespace
