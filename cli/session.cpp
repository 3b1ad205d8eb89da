/*
 * Turns measured runs into the figures that a session reports. measureRun makes one RunRecord per
 * run, and adaptiveStop decides after each run of --runs auto whether to stop. recordFaults
 * tallies the wrong kernels of a sustained session in thread order. summarizeSession fills the
 * summary, the indexes, the ranking and, for a sustained plan, the index over time from
 * session.runs, so runs, threadCount, processorCountText and options.plan must be set before it.
 */
#include "cli/session.h"

#include <algorithm>
#include <cstdio>

#include "app/scoring.h"

namespace {

// The median of the reported indexes of the runs that `take` picks; 0 when
// it picks none.
template <typename Predicate>
double medianOf(const std::vector<RunRecord>& runs, Predicate take) {
  std::vector<std::int32_t> indexes;
  for (const RunRecord& run : runs)
    if (take(run)) indexes.push_back(run.index());
  // Returning 0 for an empty pick keeps summarize, which needs at least one index, from being
  // called.
  return indexes.empty() ? 0 : summarize(indexes).median;
}

void countFault(std::vector<WorkFault>& faults, int thread, int processor, const std::string& problem,
                double startSeconds) {
  // faults must already be in thread order for the upper_bound below, and only a kernel's first
  // wrong run sets its processor, problem and start. For example, with faults for threads 0 and 2,
  // a first fault of thread 1 goes between them, and a later one only raises its wrongRuns.
  auto fault = std::find_if(faults.begin(), faults.end(), [&](const WorkFault& f) { return f.thread == thread; });
  if (fault == faults.end()) {
    fault = faults.insert(std::upper_bound(faults.begin(), faults.end(), thread,
                                           [](int t, const WorkFault& f) { return t < f.thread; }),
                          WorkFault{thread, processor, problem, startSeconds, 0});
  }
  ++fault->wrongRuns;
}

}  // namespace

double scalingEfficiency(std::int32_t measured, std::int32_t theoretical) {
  return theoretical > 0 ? static_cast<double>(measured) / theoretical : 0;
}

std::optional<StopReason> adaptiveStop(const std::vector<std::int32_t>& indexes, double timedSeconds,
                                       double longestRunSeconds) {
  const std::size_t runs = indexes.size();
  // The slow-machine rule comes before the others. With a run over kSlowRunSeconds, 2 runs go on
  // and the 3rd stops as SlowMachine, whatever the spread.
  if (longestRunSeconds > kSlowRunSeconds) {
    if (runs >= kSlowMachineRuns) return StopReason::SlowMachine;
    return std::nullopt;
  }
  if (runs < kAdaptiveFewestRuns) return std::nullopt;
  // medianInterval95 is empty under kFewestRunsForInterval, so at the fifth run only the time and
  // run limits can stop. Example: a median of 1000 gives allowed = 10, so an interval of 992 to
  // 1009 stops as Precise while 989 to 1005 does not.
  if (const std::optional<MedianInterval> interval = medianInterval95(indexes)) {
    const double median = summarize(indexes).median;
    const double allowed = kAdaptivePrecision * median;
    if (median - interval->low <= allowed && interval->high - median <= allowed) return StopReason::Precise;
  }
  if (timedSeconds >= kAdaptiveMostSeconds) return StopReason::TimeLimit;
  if (runs >= kAdaptiveMostRuns) return StopReason::RunLimit;
  return std::nullopt;
}

std::string stopReasonName(StopReason reason) {
  switch (reason) {
    case StopReason::AllRuns: return "all_runs";
    case StopReason::Precise: return "precise";
    case StopReason::SlowMachine: return "slow_machine";
    case StopReason::TimeLimit: return "time_limit";
    case StopReason::RunLimit: return "run_limit";
    case StopReason::TimeUp: return "time_up";
    case StopReason::Interrupted: return "interrupted";
  }
  return "";
}

std::string clockText(double seconds) {
  // Negative seconds count as 0 and fractions are dropped: 461.9 gives "07:41", and 3723 gives
  // "1:02:03".
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  char text[32];
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

std::string faultLine(const WorkFault& fault, int runsMade) {
  const std::string kernel = fault.thread == 0 ? "the single-thread kernel" : threadName(fault.thread, fault.processor);
  return kernel + ": " + fault.problem + " at " + clockText(fault.firstAtSeconds) + ", " +
         std::to_string(fault.wrongRuns) + " of " + std::to_string(runsMade) + " runs wrong";
}

IndexOverTime indexOverTime(const std::vector<RunRecord>& runs) {
  constexpr double kMinute = 60;
  IndexOverTime overTime;
  // front() and back() take the first and last run, so runs must not be empty.
  const double start = runs.front().startSeconds;
  const double end = runs.back().endSeconds;
  overTime.elapsedSeconds = end - start;
  overTime.firstMinuteMedian = medianOf(runs, [&](const RunRecord& run) { return run.startSeconds < start + kMinute; });
  overTime.lastMinuteMedian = medianOf(runs, [&](const RunRecord& run) { return run.endSeconds > end - kMinute; });
  // The ratio stays 0 when the first minute's median is 0. For example, medians of 1000 and then
  // 950 give 0.95.
  if (overTime.firstMinuteMedian != 0) overTime.throttlingRatio = overTime.lastMinuteMedian / overTime.firstMinuteMedian;
  return overTime;
}

RunRecord measureRun(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology,
                     const std::string& processorCountText, const std::function<void()>& beforeThreads) {
  RunRecord record;
  record.single = measureSingle(kernel, counter);
  if (threadCount == 0) {
    // Without threads, the theoretical index is scored only from a right single-thread kernel; a
    // wrong one leaves it at 0.
    if (record.single.problem.empty()) {
      record.theoretical = scoreIndexes(record.single.T2, processorCountText).theoretical;
    }
    return record;
  }
  // beforeThreads runs between the two measurements, after the single-thread kernel has ended.
  beforeThreads();
  record.threaded = measureThreads(kernel, counter, threadCount, topology);
  record.theoretical = theoreticalIndex(record.single.index, threadCount);
  return record;
}

void recordFaults(std::vector<WorkFault>& faults, const RunRecord& run) {
  // The single-thread kernel counts as thread 0 with no bound processor (-1).
  if (!run.single.problem.empty()) countFault(faults, 0, -1, run.single.problem, run.startSeconds);
  if (!run.threaded) return;
  for (const ThreadProblem& thread : run.threaded->threadProblems) {
    countFault(faults, thread.thread, thread.processor, thread.problem, run.startSeconds);
  }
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
  // summarize needs at least one index, so the session must hold a run. The reported index comes
  // from each run's index(), and the ranked one from the single-thread indexes only.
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
  // Only a sustained plan gets the index over time; otherwise overTime stays empty.
  if (session.options.plan == RunPlan::Sustained) session.overTime = indexOverTime(session.runs);
}
