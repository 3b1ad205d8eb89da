#pragma once

// The spread of the indexes of repeated runs, and what it says about them.

#include <cstdint>
#include <string>
#include <vector>

struct Summary {
  std::size_t count = 0;
  double median = 0;    // the middle value; the mean of the two middle values for an even count
  double mean = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  double standardDeviation = 0;       // the sample's (n - 1): the runs are a sample of the machine's speed; 0 for one run
  double coefficientOfVariation = 0;  // standardDeviation / |mean| in percent; 0 when the mean is 0
};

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
