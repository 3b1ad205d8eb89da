#pragma once

#include <cstdint>
#include <vector>

#include "app/scoring.h"

struct KernelResult {
  double T2;         // elapsed seconds of the measured work
  std::int64_t TP;   // primes counted
};

// Counts the primes up to N = 15485863 by the two-phase trial division and
// times exactly that work. P is created afresh (indices 0 to T, every element
// 0) before the first clock reading.
KernelResult runPrimeKernel(SecondsClock& clock, std::vector<std::int32_t>& P);
