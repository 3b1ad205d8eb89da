// The kernel as the program runs it, with no benchmark library, so that the
// Windows build can be timed too: the real runPrimeKernel on a thread the
// program's own host starts (on Windows with the timer period at 1 ms, as in
// the program), timed by a SecondsClock on that host's counter. Prints one
// line per run with T2, TP and the index it scores:
//   run 1: T2 2.512345 s, TP 1000000, index 199
// Exits with 1 when a run did not count a million primes. Run by hand:
//   build/gcc/bench_kernel_index [runs]
//   tools/wine_run.sh build/<dir>/bench_kernel_index.exe [runs]
// bench/windows/kernel_vs_linux.sh alternates the two.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/numeric.h"
#include "app/prime_kernel.h"
#include "app/state.h"
#include "bench/program_host.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
  ProgramHost host(argv[0]);
  SecondsClock clock(host);
  bool allCounted = true;
  const int code = host.run([&] {
    std::vector<std::int32_t> P;
    for (int run = 1; run <= runs; ++run) {
      const KernelResult result = runPrimeKernel(clock, P);
      AppState scored;
      computeIndexes(result.T2, scored);
      std::printf("run %d: T2 %.6f s, TP %lld, index %d\n", run, result.T2, static_cast<long long>(result.TP),
                  static_cast<int>(scored.singleThreadIndex));
      std::fflush(stdout);
      allCounted = allCounted && result.TP == 1'000'000;
    }
  });
  return code != 0 ? code : allCounted ? 0 : 1;
}
