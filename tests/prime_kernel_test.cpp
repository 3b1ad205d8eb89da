/*
 * These tests cover the prime kernel. remainder64 is checked against plain unsigned 64-bit %. The
 * two phases are run with a remainder functor that counts its calls, so the exact amount of
 * division work is pinned down. A full runPrimeKernel is run on a headless clock. prepareTable
 * resizes the table to 3936 entries and returns 3935. phaseOne fills in the primes, then leaves J,
 * TP and its result D for phaseTwo, which brings TP to one million.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/host_counter.h"
#include "app/prime_kernel.h"
#include "app/prime_kernel_phases.h"
#include "screen/headless_host.h"

namespace {

using namespace prime_kernel;

// The measured remainder, counted.
struct CountingRemainder {
  // A pointer, so every copy of the functor made while it is passed along still adds to the test's
  // own count.
  std::uint64_t* count;
  std::uint64_t operator()(std::uint64_t a, std::uint64_t b) const {
    ++*count;
    return remainder64(a, b);
  }
};

TEST(PrimeKernel, TheRemainderIsThatOfAnUnsigned64BitDivision) {
  const struct {
    std::uint64_t a, b, remainder;
  } cases[] = {
      {15485863, 3943, 15485863 % 3943}, {9, 3, 0}, {2, 3, 2},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF, 0},  // both beyond what 32 bits hold
      {0x100000005, 3, 0x100000005 % 3}, {0xFFFFFFFFFFFFFFFF, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(remainder64(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
}

TEST(PrimeKernel, PhasesDoExactlyTheDescribedWork) {
  // Stale values of 7 beyond index 546 must end up as zeros.
  std::vector<std::int32_t> P(5000, 7);  // what an earlier run might have left
  const std::uint64_t T = prepareTable(P);
  EXPECT_EQ(T, 3935u);
  ASSERT_EQ(P.size(), 3936u);
  std::int32_t J = 2;
  std::int64_t TP = 2;

  std::uint64_t phaseOneRemainders = 0;
  const std::uint64_t D = phaseOne(CountingRemainder{&phaseOneRemainders}, T, P.data(), J, TP);
  EXPECT_EQ(D, 3943u);
  EXPECT_EQ(J, 546);
  EXPECT_EQ(P[545], 3931);
  EXPECT_EQ(P[546], 3943);
  EXPECT_TRUE(std::all_of(P.begin() + 547, P.end(), [](std::int32_t p) { return p == 0; }));
  EXPECT_EQ(TP, 547);
  EXPECT_EQ(phaseOneRemainders, 15'738u);

  std::uint64_t phaseTwoRemainders = 0;
  phaseTwo(CountingRemainder{&phaseTwoRemainders}, D, P.data(), J, TP);
  EXPECT_EQ(phaseTwoRemainders, 671'879'312u);
  // The total number of divisions in the whole run.
  EXPECT_EQ(phaseOneRemainders + phaseTwoRemainders, 671'895'050u);
  EXPECT_EQ(TP, 1'000'000);
}

TEST(PrimeKernel, ARunCountsAMillionPrimesInAFreshTable) {
  HeadlessHost host;
  HostCounter counter(host);
  SecondsClock clock(counter);
  // A short table with wrong contents must be resized and filled.
  std::vector<std::int32_t> P(10, -1);
  const KernelResult result = runPrimeKernel(clock, P);
  EXPECT_EQ(result.TP, 1'000'000);
  EXPECT_EQ(result.T2, 0.0);  // virtual time stands still while the work runs
  ASSERT_EQ(P.size(), 3936u);
  EXPECT_EQ(P[0], 2);
  EXPECT_EQ(P[1], 3);
  EXPECT_EQ(P[2], 5);
  EXPECT_EQ(P[546], 3943);
  EXPECT_EQ(P[547], 0);
}

}  // namespace
