#pragma once

// Whether a run did the work it claims, judged by what the kernel leaves
// behind: the count it returns and the prime table that phase one filled.
// A run that fails the check has no score.

#include <cstdint>
#include <string>
#include <vector>

// The primes counted by a complete run: every prime up to the millionth.
inline constexpr std::int64_t kPrimeCount = 1'000'000;

// "" when TP is kPrimeCount and P is the table as phase one ends it: 3936
// elements (indices 0 to T = 3935), the primes up to T in increasing order
// from P(0) = 2, then the first prime above T (3943 at P(546)), then 0 in
// every later element. Otherwise one line, starting in lower case, saying
// the first thing that was wrong: "counted 999999 primes instead of
// 1000000", "the prime table has 3935 elements instead of 3936" or "the
// prime table has 3947 at P(546) instead of 3943".
std::string workProblem(std::int64_t TP, const std::vector<std::int32_t>& P);
