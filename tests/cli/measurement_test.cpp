#include "cli/measurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/phase_one_table.h"

namespace {

// A kernel that does no counting: it leaves P and TP as given and reports
// T2 seconds, after waiting for `wait` (if set) to return.
Kernel standIn(double T2, std::int64_t TP, std::vector<std::int32_t> table, std::function<void()> wait = {}) {
  // Captures by value, so the kernel keeps its own table and wait; each call overwrites P with
  // that table and never reads the clock.
  return [=](SecondsClock&, std::vector<std::int32_t>& P) {
    if (wait) wait();
    P = table;
    return KernelResult{T2, TP};
  };
}

TEST(MeasureSingle, ScoresOnlyRightWork) {
  SystemCounter counter;
  const Measurement right = measureSingle(standIn(0.8, 1'000'000, phaseOneTable()), counter);
  EXPECT_EQ(right.problem, "");
  EXPECT_EQ(right.T2, 0.8);
  EXPECT_EQ(right.index, 624);  // floor((1 / 0.8) x 500) in extended precision
  EXPECT_EQ(right.primes, 1'000'000);
  EXPECT_TRUE(right.threads.empty());

  std::vector<std::int32_t> endsWrong = phaseOneTable();
  // One entry of the table is changed, so the prime count is right but the table is not.
  endsWrong[546] = 3947;
  // Each wrong kernel, whether one prime short or with the changed table, must give a problem text
  // and zero index and time.
  for (const Kernel& wrong : {standIn(0.8, 999'999, phaseOneTable()), standIn(0.8, 1'000'000, endsWrong)}) {
    const Measurement measurement = measureSingle(wrong, counter);
    EXPECT_NE(measurement.problem, "");
    EXPECT_EQ(measurement.index, 0);
    EXPECT_EQ(measurement.T2, 0.0);
  }
}

TEST(MultithreadIndex, IsTheFloorOf500PerThreadPerSecond) {
  const struct {
    int N;
    double T;
    std::int32_t index;
  } cases[] = {
      {1, 1.0, 500},     {2, 1.0, 1000},
      {1, 0.8, 624},     // 0.8 is a little above four fifths: 624.99999999999996...
      {4, 0.8, 2499},    // the same, four times
      {1, 0.5, 1000},    {1024, 3.0, 170666},
      {1, 7.8125, 64},   // exactly 64: one division, no reciprocal in between
      {3, 1e-12, -2147483647 - 1},  // beyond 32 bits
      {2, 0.0, -2147483647 - 1},
  };
  // Index is floor(500 x N / T): 2 threads in 1 s give 1000, and 1024 threads in 3 s give 512000 /
  // 3 = 170666.67, so 170666; a quotient too large for 32 bits, or a time of zero, gives the
  // lowest 32-bit value.
  for (const auto& c : cases) EXPECT_EQ(multithreadIndex(c.N, c.T), c.index) << c.N << " threads in " << c.T << " s";
}

#if defined(__i386__) || defined(__x86_64__)
// Sets the x87 control word on a fresh thread to round to 53 bits; the index for 0.8 s must still
// be 624, as it is on a thread with default precision.
TEST(MultithreadIndex, HoldsExtendedPrecisionOnAThreadThatRoundsTo53Bits) {
  std::int32_t index = 0;
  std::thread([&index] {
    const std::uint16_t doublePrecision = 0x27F;  // as a thread made by CreateThread starts on Windows x64
    __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
    index = multithreadIndex(1, 0.8);
  }).join();
  EXPECT_EQ(index, 624);
}
#endif

// Holds each caller until `count` callers have come, or gives up after a
// while and says so.
class Gathering {
 public:
  explicit Gathering(int count) : count_(count) {}
  // Each caller counts itself and wakes the others so earlier waiters recheck the count; it waits
  // at most 20 s and returns false if the count was not reached by then.
  bool arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrived_;
    all_.notify_all();
    return all_.wait_for(lock, std::chrono::seconds(20), [this] { return arrived_ >= count_; });
  }

 private:
  const int count_;
  int arrived_ = 0;
  std::mutex mutex_;
  std::condition_variable all_;
};

TEST(MeasureThreads, RunsEveryKernelAtOnce) {
  constexpr int N = 3;
  Gathering gathering(N);
  bool togetherEverywhere = true;
  std::mutex seen;
  // With N kernels each blocking until all N have arrived, kernels started one after another would
  // each time out, and a single false is kept in togetherEverywhere under the seen mutex.
  const Kernel kernel = standIn(0.8, 1'000'000, phaseOneTable(), [&] {
    const bool together = gathering.arrive();
    const std::lock_guard<std::mutex> lock(seen);
    togetherEverywhere = togetherEverywhere && together;
  });
  SystemCounter counter;
  const Measurement measurement = measureThreads(kernel, counter, N, systemTopology());
  EXPECT_TRUE(togetherEverywhere) << "a kernel waited in vain for the others";
  EXPECT_EQ(measurement.problem, "");
  EXPECT_EQ(measurement.primes, 1'000'000);
  ASSERT_EQ(measurement.threads.size(), 3u);
  for (const ThreadResult& thread : measurement.threads) {
    EXPECT_EQ(thread.T2, 0.8);
    EXPECT_EQ(thread.index, 624);
  }
  EXPECT_GE(measurement.T2, 0.0);
  // The overall index uses the common time for all N threads, not the per-thread times.
  EXPECT_EQ(measurement.index, multithreadIndex(N, measurement.T2));
}

TEST(MeasureThreads, NamesAThreadThatCountedWrong) {
  constexpr int N = 4;
  std::mutex calls;
  int call = 0;
  // The lock serialises calls, so exactly one call, the third, reports 999999 primes.
  const Kernel kernel = [&](SecondsClock& clock, std::vector<std::int32_t>& P) {
    const std::lock_guard<std::mutex> lock(calls);
    return standIn(0.8, ++call == 3 ? 999'999 : 1'000'000, phaseOneTable())(clock, P);
  };
  SystemCounter counter;
  const Measurement measurement = measureThreads(kernel, counter, N, systemTopology());
  // Which thread makes the third call is up to the system.
  std::vector<std::string> possible;
  for (int thread = 1; thread <= N; ++thread)
    possible.push_back("thread " + std::to_string(thread) + ": counted 999999 primes instead of 1000000");
  EXPECT_NE(std::find(possible.begin(), possible.end(), measurement.problem), possible.end()) << measurement.problem;
  // One wrong thread voids the result: the wrong count is reported, index and time are zero and no
  // per-thread results are kept.
  EXPECT_EQ(measurement.primes, 999'999);
  EXPECT_EQ(measurement.index, 0);
  EXPECT_EQ(measurement.T2, 0.0);
  EXPECT_TRUE(measurement.threads.empty());
}

TEST(MeasureThreads, PinsNoThreadWhenThereAreMoreThreadsThanProcessors) {
  SystemCounter counter;
  const Measurement measurement =
      measureThreads(standIn(0.8, 1'000'000, phaseOneTable()), counter, static_cast<int>(systemTopology().processors.size()) + 1, systemTopology());
  EXPECT_EQ(measurement.problem, "");
  EXPECT_FALSE(measurement.pinned);
}

TEST(MeasureThreads, TwoRealKernelsEachCountAMillionPrimes) {
  SystemCounter counter;
  // Uses the real prime kernel, so each thread's own time must be positive and no longer than the
  // common time.
  const Measurement measurement = measureThreads(runPrimeKernel, counter, 2, systemTopology());
  EXPECT_EQ(measurement.problem, "");
  EXPECT_EQ(measurement.primes, 1'000'000);
  ASSERT_EQ(measurement.threads.size(), 2u);
  for (const ThreadResult& thread : measurement.threads) {
    EXPECT_GT(thread.T2, 0.0);
    EXPECT_LE(thread.T2, measurement.T2);  // each kernel's time lies within the common one
  }
  EXPECT_EQ(measurement.index, multithreadIndex(2, measurement.T2));
}

TEST(SystemCounter, CountsNanosecondsAndMillisecondsOnOneClock) {
  SystemCounter counter;
  std::int64_t perSecond = 0;
  ASSERT_TRUE(counter.counterFrequency(perSecond));
  EXPECT_EQ(perSecond, 1'000'000'000);
  // The tick count is read before and after the counter, so the counter, in milliseconds, must
  // fall between the two readings.
  const std::uint32_t before = counter.tickCountMs();
  const std::int64_t value = counter.counterValue();
  const std::uint32_t after = counter.tickCountMs();
  // Differences in 32 bits, so that a wrap of the tick count between the
  // readings does not matter.
  const std::uint32_t valueMs = static_cast<std::uint32_t>(value / 1'000'000);
  EXPECT_LE(static_cast<std::uint32_t>(valueMs - before), static_cast<std::uint32_t>(after - before));
}

}  // namespace
