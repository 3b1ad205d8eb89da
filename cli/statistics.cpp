/*
 * Summarises the indexes of repeated runs: median, mean, sample standard deviation and coefficient
 * of variation, an exact binomial interval of the median, modified z-scores with an outlier count,
 * and a verdict from the variation. summarize calls medianInterval95 and modifiedZScores, and
 * judge and verdictLine read only the Summary that results.
 */
#include "cli/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

double medianOfSorted(const std::vector<double>& sorted) {
  // Needs a sorted, non-empty vector; for example, {3, 5, 8, 9} gives (5 + 8) / 2 = 6.5.
  const std::size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// P(B = j) for B binomial (n, 1/2), through logarithms: 2^-n underflows a
// double beyond n = 1074, and a sustained run can make many thousands.
double halfBinomialProbability(std::size_t n, std::size_t j) {
  // lgamma(x + 1) is log(x!), so this is the log of n choose j. Subtracting n log 2 before exp
  // means the factor 2^-n is never formed on its own.
  const double logChoose = std::lgamma(static_cast<double>(n) + 1) - std::lgamma(static_cast<double>(j) + 1) -
                           std::lgamma(static_cast<double>(n - j) + 1);
  return std::exp(logChoose - static_cast<double>(n) * std::log(2.0));
}

}  // namespace

std::optional<std::pair<std::size_t, double>> medianIntervalRank(std::size_t runs) {
  if (runs < kFewestRunsForInterval) return std::nullopt;
  // Grows k while the next one still gives 95 %; the lower tail P(B <= k - 1)
  // is summed as k grows.
  std::size_t rank = 1;
  // Example for 6 runs: P(B = 0) = 1/64. Adding P(B = 1) = 6/64 would give 1 - 14/64, about 0.78,
  // so the rank stays 1 with a coverage of 1 - 2/64 = 0.96875.
  double tail = halfBinomialProbability(runs, 0);
  // The bound keeps k + 1 within the lower half, so the k-th lowest and the k-th highest never
  // cross.
  while (2 * (rank + 1) <= runs) {
    const double nextTail = tail + halfBinomialProbability(runs, rank);
    if (1 - 2 * nextTail < 0.95) break;
    tail = nextTail;
    ++rank;
  }
  return std::make_pair(rank, 1 - 2 * tail);
}

std::optional<MedianInterval> medianInterval95(const std::vector<std::int32_t>& indexes) {
  const auto rank = medianIntervalRank(indexes.size());
  if (!rank) return std::nullopt;
  std::vector<std::int32_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  // The k-th lowest is sorted[k - 1] and the k-th highest is sorted[n - k].
  return MedianInterval{sorted[rank->first - 1], sorted[sorted.size() - rank->first], rank->first, rank->second};
}

std::vector<double> modifiedZScores(const std::vector<std::int32_t>& indexes) {
  std::vector<double> sorted(indexes.begin(), indexes.end());
  std::sort(sorted.begin(), sorted.end());
  const double median = medianOfSorted(sorted);
  std::vector<double> deviations;
  for (double index : sorted) deviations.push_back(std::fabs(index - median));
  std::sort(deviations.begin(), deviations.end());
  // Example: 100, 100, 100, 101, 130 have median 100 and deviations 0, 0, 0, 1, 30, whose median
  // of 0 is raised to 1. 130 then scores 0.6745 × 30 ≈ 20.2, an outlier, while 101 scores 0.67.
  const double mad = std::max(1.0, medianOfSorted(deviations));
  std::vector<double> scores;
  // Scores follow the input order, not the sorted one.
  for (std::int32_t index : indexes) scores.push_back(0.6745 * (index - median) / mad);
  return scores;
}

bool isOutlier(double modifiedZScore) { return std::fabs(modifiedZScore) > kOutlierScore; }

Summary summarize(const std::vector<std::int32_t>& indexes) {
  std::vector<double> sorted(indexes.begin(), indexes.end());
  std::sort(sorted.begin(), sorted.end());
  Summary summary;
  const std::size_t n = sorted.size();
  summary.count = n;
  summary.median = medianOfSorted(sorted);
  summary.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(n);
  // front() and back() need a non-empty vector.
  summary.minimum = static_cast<std::int32_t>(sorted.front());
  summary.maximum = static_cast<std::int32_t>(sorted.back());
  // With one run the standard deviation stays 0, and so does the variation.
  if (n > 1) {
    double squares = 0;
    for (double index : sorted) squares += (index - summary.mean) * (index - summary.mean);
    summary.standardDeviation = std::sqrt(squares / static_cast<double>(n - 1));
  }
  if (summary.mean != 0) summary.coefficientOfVariation = 100 * summary.standardDeviation / std::fabs(summary.mean);
  summary.medianInterval = medianInterval95(indexes);
  summary.modifiedZScores = modifiedZScores(indexes);
  summary.outliers = static_cast<std::size_t>(
      std::count_if(summary.modifiedZScores.begin(), summary.modifiedZScores.end(), isOutlier));
  return summary;
}

// floor, not rounding: a median of 1000.5 from two runs reports 1000.
std::int32_t reportedIndex(const Summary& summary) { return static_cast<std::int32_t>(std::floor(summary.median)); }

Verdict judge(const Summary& summary) {
  if (summary.count < 2) return Verdict::SingleRun;
  return summary.coefficientOfVariation <= kStableVariationPercent ? Verdict::Stable : Verdict::Noisy;
}

std::string verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::SingleRun: return "single run";
    case Verdict::Stable: return "stable";
    case Verdict::Noisy: return "noisy";
  }
  return "";
}

std::string verdictLine(const Summary& summary) {
  char variation[32];
  // A variation of 1.374 shows as "1.37 %".
  std::snprintf(variation, sizeof variation, "%.2f %%", summary.coefficientOfVariation);
  switch (judge(summary)) {
    case Verdict::SingleRun:
      return "One run: nothing to compare it with; --runs 5 shows how steady the machine is.";
    case Verdict::Stable:
      return std::string("Stable: runs vary ") + variation + " (2 % or less).";
    case Verdict::Noisy:
      return std::string("Noisy: runs vary ") + variation + " (over 2 %); close other programs, plug in the laptop.";
  }
  return "";
}
