#pragma once

// A stand-in for the prime-count kernel: it leaves the prime table as the
// real phase one does and reports the time and count a test chooses, at
// once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cli/measurement.h"

namespace stand_in {

// The table as phase one leaves it: the 546 primes up to 3935, then 3943,
// then zeros up to index 3935.
inline std::vector<std::int32_t> phaseOneTable() {
  std::vector<std::int32_t> P(3936, 0);
  std::size_t J = 0;
  for (std::int32_t D = 2; J < 547; ++D) {
    bool prime = true;
    for (std::int32_t I = 2; I * I <= D && prime; ++I) prime = D % I != 0;
    if (prime) P[J++] = D;
  }
  return P;
}

// What the stand-in reports at its n-th call (counted from 0, over every
// thread).
struct Call {
  double T2 = 1.0;
  std::int64_t TP = 1'000'000;
};

// A kernel that answers its n-th call with answer(n) and fills P as phase
// one does. Safe to call from many threads at once.
inline Kernel kernel(std::function<Call(int)> answer) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  return [calls, answer](SecondsClock&, std::vector<std::int32_t>& P) {
    P = phaseOneTable();
    const Call call = answer(calls->fetch_add(1));
    return KernelResult{call.T2, call.TP};
  };
}

// Every call takes `seconds` and counts right.
inline Kernel steady(double seconds) {
  return kernel([seconds](int) { return Call{seconds, 1'000'000}; });
}

}  // namespace stand_in
