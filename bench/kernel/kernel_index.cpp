// The kernel as the program runs it, with no benchmark library, so that the
// Windows build can be timed too: the real runPrimeKernel on a thread the
// program's own host starts (on Windows with the timer period at 1 ms, as in
// the program), timed by a SecondsClock on that host's counter. Prints one
// line per run with T2, TP, the index it scores, and the processor time the
// kernel's thread spent in the run, which a machine shared with other work
// disturbs far less than the elapsed T2:
//   run 1: T2 2.512345 s, TP 1000000, index 199, cpu 2.510 s
// Exits with 1 when a run did not count a million primes. Run by hand:
//   build/gcc/bench_kernel_index [runs]
//   tools/wine_run.sh build/<dir>/bench_kernel_index.exe [runs]
// bench/windows/kernel_vs_linux.sh alternates the two.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

#include "app/host_counter.h"
#include "app/numeric.h"
#include "app/prime_kernel.h"
#include "app/state.h"
#include "bench/program_host.h"

namespace {

// The processor time of the calling thread, user and system, in seconds.
double threadCpuSeconds() {
#ifdef _WIN32
  FILETIME created;
  FILETIME exited;
  FILETIME system;
  FILETIME user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &system, &user);
  const auto ticks = [](const FILETIME& time) {
    return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  return (ticks(system) + ticks(user)) * 100e-9;
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
  ProgramHost host(argv[0]);
  HostCounter counter(host);
  SecondsClock clock(counter);
  bool allCounted = true;
  const int code = host.run([&] {
    std::vector<std::int32_t> P;
    for (int run = 1; run <= runs; ++run) {
      const double cpuStart = threadCpuSeconds();
      const KernelResult result = runPrimeKernel(clock, P);
      const double cpu = threadCpuSeconds() - cpuStart;
      AppState scored;
      computeIndexes(result.T2, scored);
      std::printf("run %d: T2 %.6f s, TP %lld, index %d, cpu %.3f s\n", run, result.T2,
                  static_cast<long long>(result.TP), static_cast<int>(scored.singleThreadIndex), cpu);
      std::fflush(stdout);
      allCounted = allCounted && result.TP == 1'000'000;
    }
  });
  return code != 0 ? code : allCounted ? 0 : 1;
}
