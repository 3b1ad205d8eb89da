#pragma once

// The spread of the indexes of repeated runs, and what it says about them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A distribution-free confidence interval of the median: two of the runs'
// own indexes, the k-th lowest and the k-th highest.
struct MedianInterval {
  std::int32_t low = 0;
  std::int32_t high = 0;
  std::size_t rank = 0;   // k, counted from 1
  double coverage = 0;    // the interval's exact confidence, at least 0.95
};

// The fewest runs whose lowest and highest index bound the median with 95 %
// confidence: with 5 they do so with 93.75 % only.
inline constexpr std::size_t kFewestRunsForInterval = 6;

// The rank k of the exact binomial order-statistic interval: the largest k
// for which [k-th lowest, k-th highest] holds the median of the distribution
// the runs are drawn from with a confidence of at least 95 %, that is
// 1 - 2 P(B <= k - 1) >= 0.95 for B binomial (n, 1/2); with that confidence.
// Empty for fewer than kFewestRunsForInterval runs. It assumes only that
// the runs are independent draws of one distribution: no shape, no seed,
// the same answer every time, and bounds that are indexes the runs reached.
std::optional<std::pair<std::size_t, double>> medianIntervalRank(std::size_t runs);

// The 95 % interval of the median of `indexes` (any order); empty for fewer
// than kFewestRunsForInterval.
std::optional<MedianInterval> medianInterval95(const std::vector<std::int32_t>& indexes);

// A run is an outlier when its modified z-score, 0.6745 (x - median) / MAD,
// is above this in magnitude (Iglewicz and Hoaglin's rule).
inline constexpr double kOutlierScore = 3.5;

// The modified z-score of each index, in the order given, on the median and
// the median absolute deviation (MAD) of them all. A MAD below 1 counts as
// 1, the step between two indexes: when most runs agree to the index, a run
// one or two points off is the measure's own graininess, not an outlier,
// while a run far off still is.
std::vector<double> modifiedZScores(const std::vector<std::int32_t>& indexes);

struct Summary {
  std::size_t count = 0;
  double median = 0;    // the middle value; the mean of the two middle values for an even count
  double mean = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  double standardDeviation = 0;       // the sample's (n - 1): the runs are a sample of the machine's speed; 0 for one run
  double coefficientOfVariation = 0;  // standardDeviation / |mean| in percent; 0 when the mean is 0
  std::optional<MedianInterval> medianInterval;  // medianInterval95
  std::vector<double> modifiedZScores;           // per index, in the order given
  std::size_t outliers = 0;                      // indexes whose score is above kOutlierScore
};

// Whether a modified z-score marks an outlier.
bool isOutlier(double modifiedZScore);

// The summary of one index per run. `indexes` must not be empty.
Summary summarize(const std::vector<std::int32_t>& indexes);

// The index that the summary reports: the median rounded toward minus
// infinity, as every index is, so that it ranks like any other score.
std::int32_t reportedIndex(const Summary& summary);

// The runs are stable when their coefficient of variation is 2 % or less.
inline constexpr double kStableVariationPercent = 2.0;

enum class Verdict { SingleRun, Stable, Noisy };

// SingleRun for one run (no spread to judge); otherwise Stable or Noisy by
// the coefficient of variation.
Verdict judge(const Summary& summary);

// The verdict as one line of text, without a line feed; a noisy one names
// the variation and says what to do about it.
std::string verdictLine(const Summary& summary);

// "single run", "stable" or "noisy".
std::string verdictName(Verdict verdict);
