#pragma once

// Binding threads to processors, where the system allows it: threads that
// stay each on a processor of their own do not trade places in the middle
// of a measurement.

#include <vector>

// Distinct processors for threadCount threads, one each: the first
// threadCount of the processors this process may run on. Empty when the
// process may run on fewer, or the system does not say, or it cannot bind
// threads. On Windows only the processors of the process's own group (64 at
// most) count.
std::vector<int> processorsForThreads(int threadCount);

// Binds the calling thread to `processor`, one of processorsForThreads's;
// whether the system did.
bool pinCurrentThread(int processor);
