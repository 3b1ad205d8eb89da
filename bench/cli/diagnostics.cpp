// What the diagnostics cost the command line, all of it outside the runs'
// timed work:
//
//  - BeginEnd: the readings before the first run and after the last
//    (/proc/stat, /sys, CPUID, the clocks), and the figures from them.
//  - SampleClock: one measurement of the processor's clock, taken between
//    runs: the add chains themselves, about 17 ms by design.
//
//   bench_diagnostics --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "cli/diagnostics.h"

namespace {

void BeginEnd(benchmark::State& state) {
  const auto probe = systemDiagnosticsProbe();
  for (auto _ : state) {
    probe->begin();
    benchmark::DoNotOptimize(probe->end());
  }
}

void SampleClock(benchmark::State& state) {
  const auto probe = systemDiagnosticsProbe();
  probe->begin();
  for (auto _ : state) probe->sampleClock();
}

BENCHMARK(BeginEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(SampleClock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
