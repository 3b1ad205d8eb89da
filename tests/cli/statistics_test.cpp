#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cli/statistics.h"

namespace {

TEST(Statistics, SummariesOfFixedIndexes) {
  const struct {
    std::vector<std::int32_t> indexes;
    double median, mean;
    std::int32_t minimum, maximum;
    double standardDeviation, coefficientOfVariation;
  } cases[] = {
      {{624}, 624, 624, 624, 624, 0, 0},
      {{2, 4, 4, 4, 5, 5, 7, 9}, 4.5, 5, 2, 9, 2.1380899352993950, 42.761798705987900},
      {{100, 98, 102}, 100, 100, 98, 102, 2, 2},
      {{610, 615}, 612.5, 612.5, 610, 615, 3.5355339059327378, 0.5772300254584062},
      {{-10, 10}, 0, 0, -10, 10, 14.142135623730951, 0},
  };
  for (const auto& c : cases) {
    const Summary s = summarize(c.indexes);
    EXPECT_EQ(s.count, c.indexes.size());
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_EQ(s.minimum, c.minimum);
    EXPECT_EQ(s.maximum, c.maximum);
    EXPECT_DOUBLE_EQ(s.standardDeviation, c.standardDeviation);
    EXPECT_DOUBLE_EQ(s.coefficientOfVariation, c.coefficientOfVariation);
  }
}

TEST(Statistics, ExtremeIndexesNeitherOverflowNorLoseTheOrder) {
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  const std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  const Summary s = summarize({highest, lowest, highest});
  EXPECT_EQ(s.minimum, lowest);
  EXPECT_EQ(s.maximum, highest);
  EXPECT_DOUBLE_EQ(s.median, highest);
}

TEST(Statistics, TheReportedIndexIsTheMedianRoundedDown) {
  EXPECT_EQ(reportedIndex(summarize({610, 615})), 612);
  EXPECT_EQ(reportedIndex(summarize({-3, -2})), -3);
  EXPECT_EQ(reportedIndex(summarize({5, 1, 900})), 5);
}

TEST(Statistics, TheVerdictTurnsAtTwoPercent) {
  Summary s = summarize({100, 98, 102});  // exactly 2 %
  EXPECT_EQ(judge(s), Verdict::Stable);
  EXPECT_NE(verdictLine(s).find("2.00 %"), std::string::npos) << verdictLine(s);
  s = summarize({100, 97, 103});  // 3 %
  EXPECT_EQ(judge(s), Verdict::Noisy);
  const std::string warning = verdictLine(s);
  EXPECT_NE(warning.find("3.00 %"), std::string::npos) << warning;
  EXPECT_NE(warning.find("close other programs"), std::string::npos) << warning;
  EXPECT_NE(warning.find("plug in the laptop"), std::string::npos) << warning;
  EXPECT_EQ(judge(summarize({624})), Verdict::SingleRun);
  EXPECT_EQ(verdictName(Verdict::Noisy), "noisy");
}

// The exact binomial ranks, against sums of binomial coefficients worked
// out apart (P(B <= k - 1) for B binomial (n, 1/2)).
TEST(Statistics, TheMedianIntervalTakesTheWidestRankOfAtLeast95Percent) {
  const struct {
    std::size_t runs;
    std::size_t rank;
    double coverage;
  } cases[] = {
      {6, 1, 0.96875},          {7, 1, 0.984375},         {10, 2, 0.978515625},
      {20, 6, 0.9586105346679688}, {30, 10, 0.9572260547429323}, {100, 40, 0.9647997997822952},
      {1001, 470, 0.9500154764972458},  // just above 95 %: 471 would be below
  };
  for (const auto& c : cases) {
    const auto rank = medianIntervalRank(c.runs);
    ASSERT_TRUE(rank.has_value()) << c.runs;
    EXPECT_EQ(rank->first, c.rank) << c.runs;
    EXPECT_NEAR(rank->second, c.coverage, 1e-12) << c.runs;
  }
  for (std::size_t runs : {0u, 1u, 2u, 5u}) EXPECT_FALSE(medianIntervalRank(runs).has_value()) << runs;
  EXPECT_TRUE(medianIntervalRank(100'000).has_value()) << "a day of sustained runs";
}

TEST(Statistics, TheMedianIntervalIsTwoOfTheRunsOwnIndexes) {
  const auto interval = medianInterval95({350, 346, 343, 349, 345, 347, 344, 348, 346, 352});
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(interval->low, 344);  // the 2nd lowest of 10
  EXPECT_EQ(interval->high, 350);  // the 2nd highest
  EXPECT_FALSE(medianInterval95({346, 345, 347, 344, 348}).has_value());
  const Summary s = summarize({346, 346, 346, 346, 346, 346});
  ASSERT_TRUE(s.medianInterval.has_value());
  EXPECT_EQ(s.medianInterval->low, 346);
  EXPECT_EQ(s.medianInterval->high, 346);
}

TEST(Statistics, OutliersByTheModifiedZScore) {
  const struct {
    const char* what;
    std::vector<std::int32_t> indexes;
    std::vector<bool> outliers;
  } cases[] = {
      {"MAD 6: 28 above the median is 3.15", {100, 104, 96, 108, 92, 130}, {false, false, false, false, false, false}},
      {"MAD 6: 38 above the median is 4.27", {100, 104, 96, 108, 92, 140}, {false, false, false, false, false, true}},
      {"MAD 0 counts as 1: two points off is no outlier", {100, 100, 100, 101, 102}, {false, false, false, false, false}},
      {"MAD 0 counts as 1: six points off is", {100, 100, 94, 100, 100}, {false, false, true, false, false}},
      {"all equal", {346, 346, 346}, {false, false, false}},
      {"one run", {346}, {false}},
  };
  for (const auto& c : cases) {
    const Summary s = summarize(c.indexes);
    ASSERT_EQ(s.modifiedZScores.size(), c.indexes.size()) << c.what;
    std::size_t count = 0;
    for (std::size_t i = 0; i < c.indexes.size(); ++i) {
      EXPECT_EQ(isOutlier(s.modifiedZScores[i]), c.outliers[i]) << c.what << ": run " << i + 1;
      count += c.outliers[i];
    }
    EXPECT_EQ(s.outliers, count) << c.what;
  }
  EXPECT_NEAR(modifiedZScores({100, 104, 96, 108, 92, 140})[5], 0.6745 * 38 / 6, 1e-12);
}

}  // namespace
