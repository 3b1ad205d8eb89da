#include "results/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Above this many pairs the normal approximation of the statistic is
// within a hair of the exact one, and the exact one costs too much.
constexpr std::size_t kExactPairs = 10'000;
constexpr double kTail = 0.025;     // each side of a 95 % interval
constexpr double kNormal975 = 1.959963984540054;

// P(U <= u) for u = 0 .. n m, U the Mann-Whitney count of pairs (x_i, y_j)
// with x_i > y_j when both samples come from one continuous distribution.
// The largest of i + j values is an x with probability i / (i + j), and
// then it exceeds all j values of y.
std::vector<double> mannWhitneyCumulative(std::size_t n, std::size_t m) {
  std::vector<std::vector<double>> previous(m + 1, std::vector<double>{1.0});
  for (std::size_t i = 1; i <= n; ++i) {
    std::vector<std::vector<double>> current(m + 1);
    current[0] = {1.0};
    for (std::size_t j = 1; j <= m; ++j) {
      std::vector<double>& f = current[j];
      f.assign(i * j + 1, 0.0);
      const double xLargest = static_cast<double>(i) / static_cast<double>(i + j);
      for (std::size_t u = 0; u <= i * j; ++u) {
        if (u >= j && u - j < previous[j].size()) f[u] += xLargest * previous[j][u - j];
        if (u < current[j - 1].size()) f[u] += (1 - xLargest) * current[j - 1][u];
      }
    }
    previous = std::move(current);
  }
  std::vector<double> cumulative = previous[m];
  for (std::size_t u = 1; u < cumulative.size(); ++u) cumulative[u] += cumulative[u - 1];
  return cumulative;
}

// The rank k (from 1) of the interval's bounds among the sorted
// differences, with the interval's coverage; 0 when none reaches 95 %.
std::pair<std::size_t, double> intervalRank(std::size_t n, std::size_t m) {
  const std::size_t pairs = n * m;
  if (pairs > kExactPairs) {
    const double half = static_cast<double>(pairs) / 2;
    const double spread = std::sqrt(static_cast<double>(pairs) * static_cast<double>(n + m + 1) / 12);
    return {static_cast<std::size_t>(std::max(0.0, std::floor(half - kNormal975 * spread))), 0.95};
  }
  const std::vector<double> cumulative = mannWhitneyCumulative(n, m);
  std::size_t k = 0;
  // The tolerance keeps a tail of exactly 2.5 % (1 in 40) in, as exact
  // arithmetic would.
  while (k < cumulative.size() && cumulative[k] <= kTail * (1 + 1e-12)) ++k;
  return {k, k == 0 ? 0.0 : 1 - 2 * cumulative[k - 1]};
}

std::string percent(double value, bool sign) {
  char text[32];
  std::snprintf(text, sizeof text, sign ? "%+.1f %%" : "%.1f %%", value);
  return text;
}

double asPercent(double logRatio) { return 100 * std::expm1(logRatio); }

std::string verdictOf(const Comparison& c) {
  if (c.runsA == 1 && c.runsB == 1) return "cannot tell: A and B have one run each";
  if (c.runsA == 1) return "cannot tell: A has one run";
  if (c.runsB == 1) return "cannot tell: B has one run";
  if (!c.speedPercent) {
    return "cannot tell: " + std::to_string(c.runsA) + " and " + std::to_string(c.runsB) +
           " runs are too few for a 95 % interval";
  }
  const ShiftInterval& s = *c.speedPercent;
  if (s.low > 0) {
    return "B is " + percent(s.estimate, false) + " faster (95 % CI " + percent(s.low, false) + " .. " +
           percent(s.high, false) + ")";
  }
  if (s.high < 0) {
    // Slower by x % means B's speed is (100 - x) % of A's.
    return "B is " + percent(-s.estimate, false) + " slower (95 % CI " + percent(-s.high, false) + " .. " +
           percent(-s.low, false) + ")";
  }
  return "no difference shown (95 % CI " + percent(s.low, true) + " .. " + percent(s.high, true) + ")";
}

std::string textOf(const ResultJson& value) { return value.is_null() ? "none" : value.dump(); }

void warnOnDifference(std::vector<std::string>& warnings, const std::string& what, const ResultJson& a,
                      const ResultJson& b) {
  if (a != b) warnings.push_back("different " + what + ": A " + textOf(a) + ", B " + textOf(b));
}

}  // namespace

std::optional<ShiftInterval> shiftInterval95(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.empty() || y.empty()) return std::nullopt;
  const auto [k, coverage] = intervalRank(x.size(), y.size());
  if (k == 0) return std::nullopt;
  std::vector<double> differences;
  differences.reserve(x.size() * y.size());
  for (const double a : x) {
    for (const double b : y) differences.push_back(b - a);
  }
  std::sort(differences.begin(), differences.end());
  const std::size_t count = differences.size();
  const double estimate = count % 2 == 1 ? differences[count / 2]
                                         : (differences[count / 2 - 1] + differences[count / 2]) / 2;
  return ShiftInterval{estimate, differences[k - 1], differences[count - k], coverage};
}

std::vector<double> logSpeeds(const ResultJson& document) {
  std::vector<double> speeds;
  for (const ResultJson& run : document.at("runs")) {
    const double threads = run.contains("threads") ? static_cast<double>(run.at("threads").size()) : 1.0;
    speeds.push_back(std::log(threads / run.at("seconds").get<double>()));
  }
  return speeds;
}

Comparison compareResults(const ResultJson& a, const ResultJson& b) {
  Comparison c;
  c.runsA = a.at("runs").size();
  c.runsB = b.at("runs").size();
  c.medianA = a.at("summary").at("median").get<double>();
  c.medianB = b.at("summary").at("median").get<double>();
  c.medianRatioPercent = c.medianA != 0 ? 100 * c.medianB / c.medianA : 0;
  if (c.runsA > 1 && c.runsB > 1) {
    if (const auto shift = shiftInterval95(logSpeeds(a), logSpeeds(b))) {
      c.speedPercent = ShiftInterval{asPercent(shift->estimate), asPercent(shift->low), asPercent(shift->high),
                                     shift->coverage};
    }
  }
  c.verdict = verdictOf(c);
  warnOnDifference(c.warnings, "program version", a.at("program").at("version"), b.at("program").at("version"));
  warnOnDifference(c.warnings, "extended format", a.at("program").at("build").at("extended_format"),
                   b.at("program").at("build").at("extended_format"));
  warnOnDifference(c.warnings, "thread count", a.at("settings").at("threads"), b.at("settings").at("threads"));
  return c;
}
