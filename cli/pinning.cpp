/*
 * Builds the system Topology: the processors this process may run on, taken from the platform's
 * affinity query, and a pin function that binds the calling thread to one processor. Windows and
 * Linux use their native affinity calls. Elsewhere no processor is reported and pinning always
 * fails, so processors are numbered from 0 instead. processorsForThreads then assigns the first of
 * that list to the measurement's threads.
 */
#include "cli/pinning.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <algorithm>
#include <cstddef>
#include <thread>

namespace {

// Processors 0 to hardware_concurrency() - 1, at least processor 0.
std::vector<int> onlineProcessorNumbers() {
  // hardware_concurrency may return 0 when the count is unknown; max keeps one entry, so
  // Topology::processors is never empty.
  std::vector<int> processors(std::max(1u, std::thread::hardware_concurrency()));
  for (std::size_t i = 0; i < processors.size(); ++i) processors[i] = static_cast<int>(i);
  return processors;
}

#if defined(_WIN32)

std::vector<int> allowedProcessors() {
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  // On failure the empty list makes systemTopology fall back to onlineProcessorNumbers.
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) return {};
  std::vector<int> processors;
  // One bit per processor, so only as many processors as the mask has bits can be listed.
  for (int bit = 0; bit < static_cast<int>(sizeof processMask * 8); ++bit)
    if (processMask & (DWORD_PTR{1} << bit)) processors.push_back(bit);
  return processors;
}

bool pinCurrentThread(int processor) {
  // Shifting by the mask's width or more is undefined, so processors beyond its bits are refused
  // before the shift.
  if (processor < 0 || processor >= static_cast<int>(sizeof(DWORD_PTR) * 8)) return false;
  return SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor) != 0;
}

#elif defined(__linux__)

std::vector<int> allowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Pid 0 queries the calling thread; an error gives the empty list and the fallback.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  return processors;
}

bool pinCurrentThread(int processor) {
  // CPU_SET outside 0 to CPU_SETSIZE - 1 would write past the set, so such processors are refused.
  if (processor < 0 || processor >= CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

#else

std::vector<int> allowedProcessors() { return {}; }

bool pinCurrentThread(int) { return false; }

#endif

}  // namespace

Topology systemTopology() {
  std::vector<int> processors = allowedProcessors();
  if (processors.empty()) processors = onlineProcessorNumbers();
  return {processors, pinCurrentThread};
}

std::vector<int> processorsForThreads(int threadCount, const std::vector<int>& usable) {
  // With 4 threads and usable {0, 2, 4, 6, 8} the result is {0, 2, 4, 6}. With 6 threads it is
  // empty, and measureThreads then leaves the threads unbound.
  if (threadCount < 0 || static_cast<std::size_t>(threadCount) > usable.size()) return {};
  return {usable.begin(), usable.begin() + threadCount};
}
