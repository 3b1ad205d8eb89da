// The prime-count kernel beside the machine's floor for the same work.
//
// Each repetition times the floor, 671,895,050 independent unsigned 64-bit
// divides, and then one real run of the kernel (671,895,050 divides, each
// followed by the test that may end its candidate). It reports both times,
// their ratio kernel / floor in elapsed and in processor time (the target is
// 1.05 at most) and the index the run scores; ten consecutive repetitions
// give the median and coefficient of variation (cv) of each. The
// benchmark's own time is the kernel's T2.
//
//   bench_prime_kernel --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/host_counter.h"
#include "app/numeric.h"
#include "app/prime_kernel.h"
#include "app/prime_kernel_phases.h"
#include "screen/host.h"

namespace {

using namespace prime_kernel;

constexpr std::uint64_t kRemaindersPerRun = 671'895'050;

// A host without a window whose counter is the steady clock in nanoseconds.
class SteadyClockHost : public Host {
 public:
  bool openWindow(int, int, SharedFrame&, KeyQueue&, std::string& reason) override {
    reason = "the benchmark has no window";
    return false;
  }
  void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void tone(int, int) override {}
  bool counterFrequency(std::int64_t& perSecond) override {
    perSecond = 1'000'000'000;
    return true;
  }
  std::int64_t counterValue() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::uint32_t tickCountMs() override { return static_cast<std::uint32_t>(counterValue() / 1'000'000); }
  [[noreturn]] void exitProcess(int code) override { std::exit(code); }
};

// The table phase one leaves: P(1) to P(J) are the divisors of phase two.
std::vector<std::int32_t> phaseOneTable(std::int32_t& J) {
  std::vector<std::int32_t> P;
  const std::uint64_t T = prepareTable(P);
  J = 2;
  std::int64_t TP = 2;
  phaseOne(PlainRemainder{}, T, P.data(), J, TP);
  return P;
}

// As many divides as one run, with operands like those of phase two (which
// holds nearly all of them): candidates spread over its whole range, each
// divided by P(1) to P(J) in turn. No divide waits for another's result or
// decides whether the next one runs, so they overlap as far as the divider
// allows. The divide is the kernel's own, so no compiler can drop or narrow
// it, and the remainders are summed and kept.
std::uint64_t divideFloor(const std::int32_t* P, std::int32_t J) {
  const std::uint64_t rows = kRemaindersPerRun / static_cast<std::uint64_t>(J);
  const std::int32_t lastRow = static_cast<std::int32_t>(kRemaindersPerRun % static_cast<std::uint64_t>(J));
  const std::uint64_t step = 2 * ((N - 3943) / 2 / rows);
  std::uint64_t sum = 0;
  std::uint64_t E = 3943;
  for (std::uint64_t row = 0; row < rows; ++row, E += step) {
    for (std::int32_t V = 1; V <= J; ++V) sum += remainder64(E, static_cast<std::uint64_t>(P[V]));
  }
  for (std::int32_t V = 1; V <= lastRow; ++V) sum += remainder64(E, static_cast<std::uint64_t>(P[V]));
  return sum;
}

void KernelAgainstDivideFloor(benchmark::State& state) {
  SteadyClockHost host;
  HostCounter counter(host);
  SecondsClock clock(counter);
  std::int32_t J = 0;
  const std::vector<std::int32_t> divisors = phaseOneTable(J);
  std::vector<std::int32_t> P;
  for (auto _ : state) {
    const std::clock_t floorCpuStart = std::clock();
    const double floorStart = clock.clockSeconds();
    benchmark::DoNotOptimize(divideFloor(divisors.data(), J));
    const double floorSeconds = clock.clockSeconds() - floorStart;
    const std::clock_t kernelCpuStart = std::clock();
    const KernelResult run = runPrimeKernel(clock, P);
    const std::clock_t kernelCpuEnd = std::clock();
    if (run.TP != 1'000'000) state.SkipWithError("the kernel did not count a million primes");
    state.SetIterationTime(run.T2);

    AppState scored;
    computeIndexes(run.T2, scored);
    const double floorCpuSeconds = static_cast<double>(kernelCpuStart - floorCpuStart) / CLOCKS_PER_SEC;
    const double kernelCpuSeconds = static_cast<double>(kernelCpuEnd - kernelCpuStart) / CLOCKS_PER_SEC;
    state.counters["index"] = scored.singleThreadIndex;
    state.counters["kernel_s"] = run.T2;
    state.counters["floor_s"] = floorSeconds;
    state.counters["kernel/floor"] = run.T2 / floorSeconds;
    // On a shared machine the processor time is the steadier comparison.
    state.counters["kernel_cpu_s"] = kernelCpuSeconds;
    state.counters["cpu kernel/floor"] = kernelCpuSeconds / floorCpuSeconds;
  }
}

BENCHMARK(KernelAgainstDivideFloor)
    ->Iterations(1)
    ->Repetitions(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
