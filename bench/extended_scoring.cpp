// What the score's arithmetic costs in each extended format, the x87 hardware
// and the software float that builds without it (ARM64, MSVC) use:
//
//  - Indexes: the two indexes of one run from its time, as computeIndexes
//    works them out (the quotient, the product, the floor; the theoretical
//    product and its rounding). Once per run, after the second clock
//    reading, beside a kernel of about a second.
//  - RoundedSquareRoot: one of phase one's rounded square roots; a run
//    takes 1,970 of them inside the measured work.
//  - ClockReading: a counter value times the counter's period, as every
//    clock reading converts it.
//
//   bench_extended_scoring --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/extended_math.h"
#include "app/software_extended.h"

namespace {

template <class F>
void Indexes(benchmark::State& state) {
  double T2 = 0.8;
  double processors = 8;
  for (auto _ : state) {
    benchmark::DoNotOptimize(T2);
    benchmark::DoNotOptimize(processors);
    const std::int32_t index = extended::indexFromSeconds<F>(T2);
    benchmark::DoNotOptimize(extended::roundedProduct<F>(processors, index));
  }
}

template <class F>
void RoundedSquareRoot(benchmark::State& state) {
  std::uint64_t D = 3943;
  for (auto _ : state) {
    benchmark::DoNotOptimize(D);
    benchmark::DoNotOptimize(extended::roundedSquareRoot<F>(D));
  }
}

template <class F>
void ClockReading(benchmark::State& state) {
  std::int64_t count = 123'456'789'012'345;
  const double factor = 1e-9;
  for (auto _ : state) {
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(extended::scaledCount<F>(count, factor));
  }
}

#if VORLANDINE_X87_LONG_DOUBLE
BENCHMARK(Indexes<long double>)->Name("Indexes/x87");
BENCHMARK(RoundedSquareRoot<long double>)->Name("RoundedSquareRoot/x87");
BENCHMARK(ClockReading<long double>)->Name("ClockReading/x87");
#endif
BENCHMARK(Indexes<SoftwareExtended>)->Name("Indexes/software");
BENCHMARK(RoundedSquareRoot<SoftwareExtended>)->Name("RoundedSquareRoot/software");
BENCHMARK(ClockReading<SoftwareExtended>)->Name("ClockReading/software");

}  // namespace

BENCHMARK_MAIN();
