#pragma once

#include <cstdint>
#include <vector>

// The table a complete phase one leaves: the primes up to 3935, then 3943,
// then zeros up to index 3935. Found here by a sieve, apart from the work
// check's own way of finding it, for stand-in kernels that must leave the
// table as the real one does.
inline std::vector<std::int32_t> phaseOneTable() {
  std::vector<bool> composite(3944, false);
  std::vector<std::int32_t> P;
  for (std::int32_t n = 2; n <= 3943; ++n) {
    if (composite[n]) continue;
    P.push_back(n);
    for (std::int32_t m = n * n; m <= 3943; m += n) composite[m] = true;
  }
  P.resize(3936, 0);
  return P;
}
