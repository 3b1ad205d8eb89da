#include "app/work_check.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

// Indices 0 to T, T being the square root of the highest candidate
// (15485863) rounded to nearest.
constexpr std::size_t kTableSize = 3936;
constexpr std::int32_t T = kTableSize - 1;

constexpr bool isPrime(std::int32_t n) {
  if (n < 2) return false;
  for (std::int32_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

// The table as phase one leaves it, derived from what phase one promises
// rather than from a run of it, so that a fault in the kernel cannot hide
// in the expectation.
constexpr std::array<std::int32_t, kTableSize> phaseOneTable() {
  std::array<std::int32_t, kTableSize> P{};
  std::size_t J = 0;
  for (std::int32_t n = 2;; ++n) {
    if (!isPrime(n)) continue;
    P[J] = n;
    if (n > T) return P;
    ++J;
  }
}

constexpr std::array<std::int32_t, kTableSize> kPhaseOneTable = phaseOneTable();

}  // namespace

std::string workProblem(std::int64_t TP, const std::vector<std::int32_t>& P) {
  if (TP != kPrimeCount)
    return "counted " + std::to_string(TP) + " primes instead of " + std::to_string(kPrimeCount);
  if (P.size() != kTableSize)
    return "the prime table has " + std::to_string(P.size()) + " elements instead of " + std::to_string(kTableSize);
  for (std::size_t i = 0; i < kTableSize; ++i) {
    if (P[i] != kPhaseOneTable[i])
      return "the prime table has " + std::to_string(P[i]) + " at P(" + std::to_string(i) + ") instead of " +
             std::to_string(kPhaseOneTable[i]);
  }
  return "";
}
