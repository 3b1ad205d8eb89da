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

}  // namespace
