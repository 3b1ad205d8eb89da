/*
 * Checks that fillScoreTable overwrites every label with a 42-character text ending in a colon,
 * that a sample of rows carries exact labels and scores, and that the scores after row 0, once
 * sorted, match a list of 19 different values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/score_table.h"

namespace {

TEST(ScoreTable, IsFilledWithTheBuiltInRowsInOrder) {
  ScoreTable table;
  // Stale labels go in first, so the size and colon checks below prove that every row was
  // overwritten rather than left as it was.
  table.labels.fill("stale");
  fillScoreTable(table);
  for (const std::string& label : table.labels) {
    EXPECT_EQ(label.size(), 42u) << label;
    EXPECT_EQ(label.back(), ':') << label;
  }
  const struct {
    std::size_t row;
    const char* label;
    std::int32_t score;
  } rows[] = {
      {0, "           Este Procesador/this Processor:", 12},
      {1, "         AMD FX-6300 ~ 3.50 Ghz Win10 x64:", 84},
      {2, "  iNTEL Core i5-8400 ~ 2.80 Ghz Win10 x64:", 134},
      {9, "         AMD FX-6300 ~ 3.50 Ghz  Win7 x86:", 91},
      {15, " iNTEL Core i7-4720HQ ~ 2.6 Ghz Win10 x64:", 107},
      {16, "   (APPROX.) IBM 486 @100 Mhz  Windows 95:", 1},
      {17, "   iNTEL Core i5-6500 ~ 3.20Ghz Win10 x64:", 114},
      {19, " iNTEL Core i5-7200U ~ 3.10 Ghz Win10 x64:", 79},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(table.labels[r.row], r.label) << "row " << r.row;
    EXPECT_EQ(table.scores[r.row], r.score) << "row " << r.row;
  }
}

TEST(ScoreTable, TheReferenceScoresAreAllDifferent) {
  ScoreTable table;
  fillScoreTable(table);
  std::array<std::int32_t, 19> reference;
  // Row 0, the "this Processor" row, is left out; sorting the other 19 and matching a strictly
  // increasing list proves that no two of them are equal.
  std::copy(table.scores.begin() + 1, table.scores.end(), reference.begin());
  std::sort(reference.begin(), reference.end());
  const std::array<std::int32_t, 19> expected{1, 2, 5, 10, 12, 21, 30, 35, 70, 78,
                                              79, 84, 91, 97, 107, 109, 114, 133, 134};
  EXPECT_EQ(reference, expected);
}

}  // namespace
