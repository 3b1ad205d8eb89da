#include "cli/pinning.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <cstddef>

#if defined(_WIN32)

std::vector<int> processorsForThreads(int threadCount) {
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) return {};
  std::vector<int> processors;
  for (int bit = 0; bit < static_cast<int>(sizeof processMask * 8); ++bit)
    if (processMask & (DWORD_PTR{1} << bit)) processors.push_back(bit);
  if (static_cast<int>(processors.size()) < threadCount) return {};
  processors.resize(static_cast<std::size_t>(threadCount));
  return processors;
}

bool pinCurrentThread(int processor) {
  return SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor) != 0;
}

#elif defined(__linux__)

std::vector<int> processorsForThreads(int threadCount) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(processors.size()) < threadCount; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  if (static_cast<int>(processors.size()) < threadCount) return {};
  return processors;
}

bool pinCurrentThread(int processor) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

#else

std::vector<int> processorsForThreads(int) { return {}; }

bool pinCurrentThread(int) { return false; }

#endif
