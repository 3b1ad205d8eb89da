#pragma once

// The measurement of the command-line program: the kernel timed on one
// thread, or on many at once, and its work checked. A measurement whose
// work was wrong carries no score.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/counter.h"
#include "app/prime_kernel.h"
#include "app/scoring.h"
#include "cli/pinning.h"

// The timed work, injectable so tests can pass a stand-in kernel. It must
// leave P as the kernel's phase one does (app/work_check.h). Called from
// several threads at once by measureThreads.
using Kernel = std::function<KernelResult(SecondsClock& clock, std::vector<std::int32_t>& P)>;

// The system's clocks for the command line: the high-resolution monotonic
// counter (std::chrono::steady_clock, QueryPerformanceCounter-based on
// Windows) in nanoseconds, and its milliseconds as the tick count. Keeps no
// state, so any number of threads may read it at once.
class SystemCounter : public Counter {
 public:
  // Always true, with 1,000,000,000 counts per second.
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;
};

// One thread's own kernel time and its index, floor((1 / T2) x 500).
struct ThreadResult {
  double T2;
  std::int32_t index;
};

// A thread of a multithread measurement whose work was wrong.
struct ThreadProblem {
  int thread = 0;      // counted from 1
  int processor = -1;  // the processor it was bound to; -1 when it was not
  std::string problem; // workProblem's line
};

struct Measurement {
  // Single: the kernel's T2. Threads: seconds from the common start to the
  // end of the last thread.
  double T2 = 0;
  // Single: floor((1 / T2) x 500) via scoreIndexes. Threads:
  // multithreadIndex(N, T2).
  std::int32_t index = 0;
  // TP: of every thread when all were right, else of the thread named in
  // `problem`.
  std::int64_t primes = 0;
  // One per thread, in thread order; empty for a single-thread measurement.
  std::vector<ThreadResult> threads;
  // Every thread was bound to a processor of its own.
  bool pinned = false;
  // "" when the work was right. Otherwise one line saying what was wrong
  // (see workProblem; a thread's problem starts "thread <i>: ", or "thread
  // <i> on processor <p>: " when it was bound, threads counted from 1), and
  // T2, index and threads are left empty so that no score can come from it.
  std::string problem;
  // Every thread whose work was wrong, in thread order; the first is the
  // one `problem` names.
  std::vector<ThreadProblem> threadProblems;
};

// One kernel on the calling thread, timed by a SecondsClock on `counter`
// that the kernel's first reading calibrates.
Measurement measureSingle(const Kernel& kernel, Counter& counter);

// N = threadCount kernels at once (1 to 1024; the caller checks the range),
// one per thread, each with its own SecondsClock on `counter` and its own
// prime table. Every thread is set up (clock calibrated, bound by
// topology.pin to its processor when topology.processors has one for each:
// processorsForThreads) and waits, without
// spinning, until all are ready; the calling thread then reads the common
// start and releases them together, and does nothing but wait for them until
// the last has ended. Each thread reads its end right after its kernel
// returns. When the system cannot start a thread, the ones started are let
// go without running the kernel and `problem` says so.
Measurement measureThreads(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology);

// "thread 2", or "thread 2 on processor 3" when it was bound to one.
std::string threadName(int thread, int processor);

// The processors online, at least 1, whether or not this process may run
// on them all (Topology says where it may).
int onlineProcessors();
