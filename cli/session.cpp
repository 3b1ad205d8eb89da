#include "cli/session.h"

#include "app/scoring.h"

double scalingEfficiency(std::int32_t measured, std::int32_t theoretical) {
  return theoretical > 0 ? static_cast<double>(measured) / theoretical : 0;
}

RunRecord measureRun(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology,
                     const std::string& processorCountText, std::string& problem,
                     const std::function<void()>& beforeThreads) {
  RunRecord record;
  record.single = measureSingle(kernel, counter);
  if (!record.single.problem.empty()) {
    problem = record.single.problem;
    return record;
  }
  if (threadCount == 0) {
    record.theoretical = scoreIndexes(record.single.T2, processorCountText).theoretical;
    return record;
  }
  beforeThreads();
  record.threaded = measureThreads(kernel, counter, threadCount, topology);
  problem = record.threaded->problem;
  record.theoretical = theoreticalIndex(record.single.index, threadCount);
  return record;
}

int pinnedRunCount(const Session& session) {
  int pinned = 0;
  for (const RunRecord& run : session.runs) pinned += run.threaded && run.threaded->pinned;
  return pinned;
}

void summarizeSession(Session& session) {
  std::vector<std::int32_t> reported;
  std::vector<std::int32_t> singleThread;
  for (const RunRecord& run : session.runs) {
    reported.push_back(run.index());
    singleThread.push_back(run.single.index);
  }
  session.summary = summarize(reported);
  session.index = reportedIndex(session.summary);
  session.rankedIndex = reportedIndex(summarize(singleThread));
  // The reported theoretical index follows from the reported single-thread
  // index by the same rule as each run's, so that the two always agree.
  session.theoretical = session.threadCount == 0
                            ? theoreticalIndex(session.rankedIndex, parseNumber(session.processorCountText))
                            : theoreticalIndex(session.rankedIndex, session.threadCount);
  session.ranking = rankingRows(session.rankedIndex);
  session.rank = machineRank(session.rankedIndex);
}
