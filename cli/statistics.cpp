#include "cli/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

Summary summarize(const std::vector<std::int32_t>& indexes) {
  std::vector<double> sorted(indexes.begin(), indexes.end());
  std::sort(sorted.begin(), sorted.end());
  Summary summary;
  const std::size_t n = sorted.size();
  summary.count = n;
  summary.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  summary.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(n);
  summary.minimum = static_cast<std::int32_t>(sorted.front());
  summary.maximum = static_cast<std::int32_t>(sorted.back());
  if (n > 1) {
    double squares = 0;
    for (double index : sorted) squares += (index - summary.mean) * (index - summary.mean);
    summary.standardDeviation = std::sqrt(squares / static_cast<double>(n - 1));
  }
  if (summary.mean != 0) summary.coefficientOfVariation = 100 * summary.standardDeviation / std::fabs(summary.mean);
  return summary;
}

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
