#pragma once

// The measured work of the prime count, written once over the remainder
// operation: the program instantiates it with remainder64, the tests with a
// remainder that also counts, so that what they check is the very source
// that is timed. Only prime_kernel.cpp, its tests and its benchmark include it.

#include <cstdint>
#include <vector>

#include "app/extended_math.h"

namespace prime_kernel {

// The highest candidate tested: the millionth prime.
inline constexpr std::uint64_t N = 15485863;

// a mod b as one unsigned 64-bit division. On x86-64 the divide is written
// out, because a compiler may otherwise test both operands at run time and
// divide in 32 bits when they fit, which is cheaper work than the index
// claims to measure. b must not be 0.
inline std::uint64_t remainder64(std::uint64_t a, std::uint64_t b) {
#if defined(__x86_64__)
  std::uint64_t quotient;
  std::uint64_t remainder;
  asm("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : "a"(a), "d"(std::uint64_t{0}), [divisor] "r"(b) : "cc");
  (void)quotient;
  return remainder;
#else
  return a % b;
#endif
}

// The remainder of the measured program.
struct PlainRemainder {
  std::uint64_t operator()(std::uint64_t a, std::uint64_t b) const { return remainder64(a, b); }
};

// The untimed set-up: discards the P of an earlier run, creates P with
// indices 0 to T (T = the square root of N rounded to nearest), every element
// 0, then P(0) = 2 and P(1) = 3. Returns T.
inline std::uint64_t prepareTable(std::vector<std::int32_t>& P) {
  const std::uint64_t T = extended::roundedSquareRoot(N);
  std::vector<std::int32_t>().swap(P);
  P.assign(T + 1, 0);
  P[0] = 2;
  P[1] = 3;
  return T;
}

// Phase one: every odd D from 5 is tried against the odd divisors 3, 5, ...
// up to its rounded square root; each prime is counted and stored at P(J).
// The first prime above T ends the phase, stored but without advancing J.
// Returns that D, the first candidate of phase two.
template <class Remainder>
inline std::uint64_t phaseOne(Remainder remainder, std::uint64_t T, std::int32_t* P, std::int32_t& J,
                              std::int64_t& TP) {
  std::uint64_t D = 5;
  while (D <= N) {
    const std::uint64_t lim = extended::roundedSquareRoot(D);
    bool composite = false;
    for (std::uint64_t I = 3; I <= lim; I += 2) {
      if (remainder(D, I) == 0) {
        composite = true;
        break;
      }
    }
    if (!composite) {
      TP = TP + 1;
      P[J] = static_cast<std::int32_t>(D);
      if (D > T) return D;
      J = J + 1;
    }
    D = D + 2;
  }
  return D;
}

// Phase two: every odd E from the D where phase one stopped is tried against
// all of P(1) to P(J), with no square-root cut-off. That first E is P(J)
// itself, already counted; it divides itself at the last divisor.
template <class Remainder>
inline void phaseTwo(Remainder remainder, std::uint64_t D, const std::int32_t* P, std::int32_t J, std::int64_t& TP) {
  for (std::uint64_t E = D; E <= N; E = E + 2) {
    bool composite = false;
    for (std::int32_t V = 1; V <= J; ++V) {
      const std::uint64_t K = static_cast<std::uint64_t>(P[V]);
      if (remainder(E, K) == 0) {
        composite = true;
        break;
      }
    }
    if (!composite) TP = TP + 1;
  }
}

}  // namespace prime_kernel
