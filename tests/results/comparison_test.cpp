#include "results/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/results/documents.h"

namespace {

// A skewed spread, as timings have: mostly near the floor, now and then far
// above it. Drawn from the raw mt19937 output, which the standard fixes, so
// that every platform draws the same values.
std::vector<double> skewedSample(std::mt19937& random, std::size_t count, double shift) {
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    const double uniform = (static_cast<double>(random()) + 0.5) / 4294967296.0;
    values.push_back(shift - 0.02 * std::log(uniform));
  }
  return values;
}

// The interval holds a known shift in about 95 % of trials, for several
// sample sizes: over the fixed seeds 1 to 400 the share must lie where a
// true coverage of 95 % to 97 % puts it (the exact interval's coverage is a
// little above 95 %), here 92 % to 99 %.
TEST(Comparison, TheIntervalHoldsAKnownShiftInAbout95PercentOfTrials) {
  const struct {
    std::size_t n;
    std::size_t m;
  } sizes[] = {{4, 4}, {5, 8}, {10, 10}, {30, 20}, {120, 100}};
  constexpr double kShift = 0.042;
  for (const auto& size : sizes) {
    int held = 0;
    constexpr int kTrials = 400;
    for (int seed = 1; seed <= kTrials; ++seed) {
      std::mt19937 random(static_cast<std::uint32_t>(seed));
      const std::vector<double> a = skewedSample(random, size.n, 0);
      const std::vector<double> b = skewedSample(random, size.m, kShift);
      const auto interval = shiftInterval95(a, b);
      ASSERT_TRUE(interval) << size.n << " and " << size.m;
      EXPECT_LE(interval->low, interval->estimate);
      EXPECT_LE(interval->estimate, interval->high);
      EXPECT_GE(interval->coverage, 0.95);
      held += interval->low <= kShift && kShift <= interval->high;
    }
    const double share = static_cast<double>(held) / kTrials;
    EXPECT_GE(share, 0.92) << size.n << " and " << size.m;
    EXPECT_LE(share, 0.99) << size.n << " and " << size.m;
  }
}

// Below these sizes no interval reaches 95 %: the most extreme of all
// orderings of the two samples is then more likely than 2.5 %.
TEST(Comparison, TooFewValuesGiveNoInterval) {
  const struct {
    std::size_t n;
    std::size_t m;
    bool interval;
  } cases[] = {{1, 38, false}, {1, 39, true}, {2, 7, false}, {2, 8, true}, {3, 4, false}, {3, 5, true}, {4, 4, true}};
  for (const auto& c : cases) {
    const std::vector<double> a(c.n, 1.0);
    std::vector<double> b;
    for (std::size_t i = 0; i < c.m; ++i) b.push_back(static_cast<double>(i));
    EXPECT_EQ(shiftInterval95(a, b).has_value(), c.interval) << c.n << " and " << c.m;
  }
}

// Runs of B take 1 / (1 + p) of A's times: B is p faster, and the verdict
// says so when the runs leave no doubt.
TEST(Comparison, TheVerdictReadsTheInterval) {
  const std::vector<double> a = {5.00, 5.01, 5.02, 5.03, 5.04, 5.05};
  auto scaled = [&](double factor) {
    std::vector<double> seconds;
    for (const double s : a) seconds.push_back(s * factor);
    return seconds;
  };
  const struct {
    std::vector<double> a;
    std::vector<double> b;
    const char* verdict;
  } cases[] = {
      {a, scaled(1 / 1.042), "B is 4.2 % faster (95 % CI 3.6 % .. 4.8 %)"},
      {a, scaled(1.05), "B is 4.8 % slower (95 % CI 4.2 % .. 5.3 %)"},
      {a, a, "no difference shown (95 % CI -0.6 % .. +0.6 %)"},
      {{5.0}, a, "cannot tell: A has one run"},
      {a, {5.0}, "cannot tell: B has one run"},
      {{5.0}, {5.0}, "cannot tell: A and B have one run each"},
      {{5.0, 5.1, 5.2}, {5.0, 5.1, 5.2}, "cannot tell: 3 and 3 runs are too few for a 95 % interval"},
  };
  for (const auto& c : cases) {
    const Comparison comparison = compareResults(documents::result(c.a), documents::result(c.b));
    EXPECT_EQ(comparison.verdict, c.verdict);
    EXPECT_TRUE(comparison.warnings.empty());
  }
}

TEST(Comparison, DifferencesThatMatterAreWarnedOf) {
  const ResultJson a = documents::result({5.0, 5.1});
  ResultJson b = a;
  b["program"]["version"] = "1.1.0";
  b["program"]["build"]["extended_format"] = b["program"]["build"]["extended_format"] == "x87" ? "software" : "x87";
  b["settings"]["threads"] = 2;
  const Comparison comparison = compareResults(a, b);
  ASSERT_EQ(comparison.warnings.size(), 3u);
  EXPECT_EQ(comparison.warnings[0], "different program version: A \"1.0.0\", B \"1.1.0\"");
  EXPECT_EQ(comparison.warnings[1].rfind("different extended format: ", 0), 0u);
  EXPECT_EQ(comparison.warnings[2], "different thread count: A none, B 2");
  EXPECT_DOUBLE_EQ(comparison.medianRatioPercent, 100);
}

}  // namespace
