#pragma once

// Finished sessions built by hand, for the reports' tests: the figures a
// test needs without running anything.

#include <string>
#include <vector>

#include "cli/session.h"

namespace sessions {

// A run of one kernel of index 100 (T2 5 s); with threadCount > 0 followed
// by that many threads of index 100 each, 2 x threadCount x 100 / 2 in all,
// pinned or not.
inline RunRecord run(int threadCount = 0, bool pinned = false) {
  RunRecord record;
  record.single.T2 = 5.0;
  record.single.index = 100;
  record.single.primes = 1'000'000;
  if (threadCount == 0) return record;
  Measurement threads;
  threads.T2 = 5.0;
  threads.index = 100 * threadCount;
  threads.primes = 1'000'000;
  threads.pinned = pinned;
  for (int thread = 0; thread < threadCount; ++thread) threads.threads.push_back({5.0, 100});
  record.threaded = threads;
  record.theoretical = 100 * threadCount;
  return record;
}

// The session of `runs`, summarised, on a machine that names itself
// "Example CPU".
inline Session of(std::vector<RunRecord> runs, int threadCount = 0) {
  Session session;
  session.machine = {"Example CPU", "Example OS", "GCC 12.2.0", 2};
  // Moved in whole: GCC 12 warns wrongly (-Wrestrict) when a literal is
  // assigned to the string here.
  session.processorCountText = std::string("2");
  session.usableProcessors = 2;
  session.threadCount = threadCount;
  session.options.runs = static_cast<int>(runs.size());
  session.runs = std::move(runs);
  summarizeSession(session);
  return session;
}

}  // namespace sessions
