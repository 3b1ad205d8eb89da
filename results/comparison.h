#pragma once

// Two results compared: is B faster than A, by how much, and how sure is
// that. The interval is the Hodges-Lehmann estimate of the shift between
// the runs' log speeds with its Mann-Whitney (distribution-free) interval:
// timings are few and skewed (a run can be much slower, hardly faster), so
// no normal shape is assumed; it needs no random numbers, so the same two
// results always give the same answer; and it is exact for small samples.
// A shift in log speed is a ratio of speeds, the figure a user asks for.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "results/result_document.h"

// The shift y - x between two samples and its confidence interval.
struct ShiftInterval {
  double estimate = 0;  // the median of all differences y_j - x_i
  double low = 0;       // the k-th lowest difference
  double high = 0;      // the k-th highest difference
  double coverage = 0;  // the interval's confidence, at least 0.95
};

// The Hodges-Lehmann estimate of the shift of y against x with its 95 %
// interval from the Mann-Whitney statistic: exact up to 10,000 pairs of
// values, by the normal approximation beyond. Empty when the samples are too
// small for any interval of 95 % (for example 3 and 3 values: at least 3
// and 5, or 4 and 4, are needed). The interval holds the true shift with at
// least 95 % confidence whenever the two samples are independent draws of
// distributions that differ by a shift only.
std::optional<ShiftInterval> shiftInterval95(const std::vector<double>& x, const std::vector<double>& y);

// The log speed of each run of a result: log(N / seconds), N being the
// run's thread count (1 without threads).
std::vector<double> logSpeeds(const ResultJson& document);

// B against A.
struct Comparison {
  std::size_t runsA = 0;
  std::size_t runsB = 0;
  double medianA = 0;  // the summaries' medians
  double medianB = 0;
  double medianRatioPercent = 0;  // 100 x medianB / medianA; 0 when medianA is 0
  // B's speed against A's in percent, +4.2 for 4.2 % faster: the shift of
  // the log speeds as a ratio, with its interval. Empty when there are too
  // few runs.
  std::optional<ShiftInterval> speedPercent;
  // "B is 4.2 % faster (95 % CI 3.1 % .. 5.3 %)", "B is 2.0 % slower (95 %
  // CI 1.1 % .. 2.9 %)", "no difference shown (95 % CI -1.0 % .. +0.8 %)",
  // "cannot tell: A has one run", or "cannot tell: 3 and 3 runs are too few
  // for a 95 % interval".
  std::string verdict;
  // One line for each difference that makes the comparison less than like
  // with like: the program version, the extended format, the thread count.
  std::vector<std::string> warnings;
};

// Compares two checked results (checkResult).
Comparison compareResults(const ResultJson& a, const ResultJson& b);
