#pragma once

// A finished session of runs: every measurement and what follows from them.
// The reports (text, JSON, CSV) read it and nothing else.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/machine.h"
#include "cli/measurement.h"
#include "cli/options.h"
#include "cli/pinning.h"
#include "cli/ranking.h"
#include "cli/statistics.h"

// measured / theoretical; 0 when the theoretical index is not above 0.
double scalingEfficiency(std::int32_t measured, std::int32_t theoretical);

// One run: a single-thread measurement, and with --threads the measurement
// of the threads right after it.
struct RunRecord {
  Measurement single;
  std::optional<Measurement> threaded;
  // Without threads: parseNumber(processorCountText) x the single-thread
  // index, as the window program reckons it; with threads: the single-thread
  // index x the thread count.
  std::int32_t theoretical = 0;

  // The run's reported index: the threads' measured index when there are
  // threads, else the single-thread index.
  std::int32_t index() const { return threaded ? threaded->index : single.index; }
  // The run's reported seconds, of the same measurement as index().
  double seconds() const { return threaded ? threaded->T2 : single.T2; }
  // The scaling efficiency of the threads; 0 without threads.
  double efficiency() const { return threaded ? scalingEfficiency(threaded->index, theoretical) : 0; }
};

struct Session {
  Options options;
  int threadCount = 0;             // 0 without --threads; else the threads each run used
  std::string processorCountText;  // Number_of_Processors as read at start-up, unchanged
  Machine machine;
  int usableProcessors = 0;        // the processors this process may run on (Topology)
  std::vector<RunRecord> runs;     // at least one
  Summary summary;                 // of the runs' reported indexes
  std::int32_t index = 0;          // the reported index: reportedIndex(summary)
  // The theoretical index of the ranked single-thread index, by the rule of
  // each run's (the processor count, or the thread count with --threads).
  std::int32_t theoretical = 0;
  // The index ranked against the reference rows, which are single-thread
  // scores: the median single-thread index, equal to `index` without threads.
  std::int32_t rankedIndex = 0;
  std::array<RankingRow, 20> ranking;
  int rank = 0;                    // machineRank(rankedIndex)
};

// One run's record: measures, then scores; with threads it calls
// beforeThreads between the single-thread measurement and the threads'.
// `problem` is set (and the record is not to be used) when the work was
// wrong.
RunRecord measureRun(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology,
                     const std::string& processorCountText, std::string& problem,
                     const std::function<void()>& beforeThreads);

// The runs whose threads were each bound to a processor of their own; 0
// without threads.
int pinnedRunCount(const Session& session);

// Completes the session from its runs: the summary, the indexes and the
// ranking.
void summarizeSession(Session& session);
