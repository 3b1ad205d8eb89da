#pragma once

// A finished session of runs: every measurement and what follows from them.
// The reports (text, JSON, CSV) read it and nothing else.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/diagnostics.h"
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
  // Wall-clock seconds from the start of the session's first run to this
  // run's start and end, on the platform's clock.
  double startSeconds = 0;
  double endSeconds = 0;

  // The run's reported index: the threads' measured index when there are
  // threads, else the single-thread index.
  std::int32_t index() const { return threaded ? threaded->index : single.index; }
  // The run's reported seconds, of the same measurement as index().
  double seconds() const { return threaded ? threaded->T2 : single.T2; }
  // The seconds of timed work: the single-thread kernel's and the threads'.
  double timedSeconds() const { return single.T2 + (threaded ? threaded->T2 : 0); }
  // The scaling efficiency of the threads; 0 without threads.
  double efficiency() const { return threaded ? scalingEfficiency(threaded->index, theoretical) : 0; }
  // "" when every kernel of the run counted right, else the first problem.
  const std::string& problem() const {
    return single.problem.empty() && threaded ? threaded->problem : single.problem;
  }
};

// Why a session's runs ended.
enum class StopReason {
  AllRuns,      // --runs N: all N made
  Precise,      // auto: the 95 % interval of the median lies within 1 % of it
  SlowMachine,  // auto: a run took over kSlowRunSeconds, and kSlowMachineRuns are made
  TimeLimit,    // auto: kAdaptiveMostSeconds of timed work
  RunLimit,     // auto: kAdaptiveMostRuns made
  TimeUp,       // --duration: the time has passed
  Interrupted,  // --duration: Ctrl+C, after the run in flight
};

// The adaptive rule of --runs auto.
inline constexpr std::size_t kAdaptiveFewestRuns = 5;
inline constexpr std::size_t kAdaptiveMostRuns = 30;
inline constexpr double kAdaptiveMostSeconds = 120;
inline constexpr double kAdaptivePrecision = 0.01;  // the interval's half-width, of the median
inline constexpr double kSlowRunSeconds = 20;
inline constexpr std::size_t kSlowMachineRuns = 3;

// After each run of --runs auto, given the indexes so far, the seconds of
// timed work they took and the longest run's: why to stop now, or empty to
// go on. A machine with a run over kSlowRunSeconds stops at
// kSlowMachineRuns, or at once when it has made more; any other after
// kAdaptiveFewestRuns at the first of
// Precise (both ends of medianInterval95 within kAdaptivePrecision of the
// median, which takes kFewestRunsForInterval runs), TimeLimit and RunLimit,
// checked in that order.
std::optional<StopReason> adaptiveStop(const std::vector<std::int32_t>& indexes, double timedSeconds,
                                       double longestRunSeconds);

// "precise", "slow_machine", "time_limit", "run_limit", "time_up",
// "interrupted"; "all_runs" for --runs N.
std::string stopReasonName(StopReason reason);

// A time from the session's start as a clock shows it, whole seconds
// rounded down: "07:41", "1:02:03" from an hour on.
std::string clockText(double seconds);

// A kernel of a sustained session whose work was wrong in one run or more.
struct WorkFault {
  int thread = 0;        // 0: the single-thread kernel on the program's own thread; else counted from 1
  int processor = -1;    // the processor it was bound to in its first wrong run; -1 when not bound
  std::string problem;   // workProblem's line, of its first wrong run
  double firstAtSeconds = 0;  // that run's start, from the session's start
  int wrongRuns = 0;
};

// The index over the time of a sustained session.
struct IndexOverTime {
  double elapsedSeconds = 0;     // from the first run's start to the last one's end
  double firstMinuteMedian = 0;  // of the runs that started in the first 60 s
  double lastMinuteMedian = 0;   // of the runs that ended in the last 60 s
  // lastMinuteMedian / firstMinuteMedian: below 1 when the machine slowed
  // down (throttled) as it went on; 0 when the first minute's median is 0.
  double throttlingRatio = 0;
};

// The medians of a sustained session's first and last minute, and their
// ratio. `runs` must not be empty; under two minutes the minutes overlap.
IndexOverTime indexOverTime(const std::vector<RunRecord>& runs);

struct Session {
  Options options;
  int threadCount = 0;             // 0 without --threads; else the threads each run used
  std::string processorCountText;  // Number_of_Processors as read at start-up, unchanged
  Machine machine;
  int usableProcessors = 0;        // the processors this process may run on (Topology)
  int warmups = 0;                 // unscored kernels made before the first run
  std::vector<RunRecord> runs;     // the scored runs, at least one
  StopReason stop = StopReason::AllRuns;
  // Figures measured over the runs, and what they call for; empty until
  // the probe has ended.
  std::optional<Diagnostics> diagnostics;
  std::vector<DiagnosticWarning> warnings;
  // Sustained sessions: every run made, the wrong ones included; the
  // kernels that counted wrong, in thread order; the index over time.
  int runsMade = 0;
  std::vector<WorkFault> faults;
  std::optional<IndexOverTime> overTime;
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

// One run's record: measures one kernel, then with threadCount > 0 calls
// beforeThreads and measures the threads, bound by `topology`; then scores.
// Both are measured even when the first was wrong, so that a sustained
// session checks every kernel of every run; problem() says whether the
// record may be scored.
RunRecord measureRun(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology,
                     const std::string& processorCountText, const std::function<void()>& beforeThreads);

// "thread 2 on processor 3: counted 999999 primes instead of 1000000 at
// 07:41, 2 of 412 runs wrong", or for the single-thread kernel "the
// single-thread kernel: ..." (runsMade being 412).
std::string faultLine(const WorkFault& fault, int runsMade);

// Counts a wrong run of a sustained session against each of its kernels
// that was wrong, in `faults` (kept in thread order); a kernel's first
// wrong run gives its problem, processor and time.
void recordFaults(std::vector<WorkFault>& faults, const RunRecord& run);

// The runs whose threads were each bound to a processor of their own; 0
// without threads.
int pinnedRunCount(const Session& session);

// Completes the session from its runs: the summary, the indexes, the
// ranking and, for a sustained session, the index over time.
void summarizeSession(Session& session);
