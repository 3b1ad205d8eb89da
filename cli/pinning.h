#pragma once

// Where the threads of a measurement may run, and binding them there:
// threads that stay each on a processor of their own do not trade places in
// the middle of a measurement.

#include <functional>
#include <vector>

// The processors a measurement may use and the way to bind a thread to one:
// the system's (systemTopology), or a test's.
struct Topology {
  // The processors this process may run on, in increasing order; never
  // empty.
  std::vector<int> processors;
  // Binds the calling thread to one of `processors`; whether the system did.
  std::function<bool(int processor)> pin;
};

// The processors of this process's affinity mask (sched_getaffinity on
// Linux, so that taskset and a container's cpuset count; on Windows the
// process's mask, which covers its own group of 64 at most), bound with
// pthread_setaffinity_np or SetThreadAffinityMask. Where the system does not
// say, processors 0 to hardware_concurrency() - 1 (at least processor 0).
Topology systemTopology();

// Distinct processors for threadCount threads, one each: the first
// threadCount of `usable`. Empty when there are fewer.
std::vector<int> processorsForThreads(int threadCount, const std::vector<int>& usable);
