#include "cli/run_cli.h"

#include <algorithm>

#include "app/scoring.h"
#include "cli/progress.h"
#include "cli/report_csv.h"
#include "cli/report_json.h"
#include "cli/report_text.h"
#include "cli/report_comparison.h"
#include "cli/result_commands.h"
#include "cli/results_folder.h"
#include "cli/session.h"
#include "results/comparison.h"

namespace {

std::string render(const Session& session, const ResultJson& document, const Terminal& terminal) {
  switch (session.options.format) {
    case OutputFormat::Json: return resultText(document);
    case OutputFormat::Csv: return renderCsv(session);
    case OutputFormat::Text: return renderText(session, terminal);
  }
  return "";
}

// Without a random source the result still has a document to print, under
// the id of no bits; it is not saved, as it could collide.
ResultIdentity identityOf(const Session& session, Platform& platform, bool& haveId) {
  const std::optional<ResultIdBits> bits = platform.randomBits();
  haveId = bits.has_value();
  return {resultIdText(bits.value_or(ResultIdBits{})), utcTimestamp(platform.utcSeconds()),
          thisBuild(session.machine.compiler), session.options.tag, session.options.note};
}

// Sends the measurement's result to the board after its report: the
// submission's line on stdout after a text report, on stderr after a JSON
// or CSV one (stdout stays one document). A result without an id of its
// own is not sent, as it could be taken for another.
int submit(const Destination& destination, const Options& options, const ResultJson& document, bool haveId,
           const Status& saved, const StatusOr<std::filesystem::path>& folder, Platform& platform, Network& network) {
  const std::string kept = !options.save ? "not saved (--no-save)"
                           : saved.ok()  ? "saved in " + (folder.value() / resultFileName(document)).string()
                                         : "not saved either";
  if (!haveId) {
    platform.err << notSubmittedLine(document, destination.board, "the system gave no random bits for its id", kept);
    return kExitNotSubmitted;
  }
  std::ostream& lines = options.format == OutputFormat::Text ? platform.out : platform.err;
  return submitMeasured(destination, document, kept, lines, options.quiet, platform, network);
}

}  // namespace

int writeReport(const std::string& text, std::ostream& out, std::ostream& err) {
  out << text << std::flush;
  if (out) return kExitDone;
  err << "vorlandine-cli: could not write the report on standard output\n";
  return kExitWriteFailed;
}

namespace {

// The runs of a session, made one after the other as its plan says, with
// the diagnostics read around them and never while one is timed.
class Runs {
 public:
  Runs(const Kernel& kernel, Platform& platform, Session& session)
      : kernel_(kernel), platform_(platform), session_(session), wall_(platform.counter),
        progress_(platform.err, platform.terminal.stderrIsTerminal && !session.options.quiet) {}

  // Makes the warm-up kernels and the runs into the session. kExitDone when
  // the session has runs to report; else the exit code, with its line on
  // stderr written.
  int make() {
    const Options& options = session_.options;
    platform_.diagnostics.begin();
    for (int warmup = 1; warmup <= options.warmup; ++warmup) {
      progress_.announce("warm-up " + std::to_string(warmup) + " of " + std::to_string(options.warmup));
      const Measurement measurement = measureSingle(kernel_, platform_.counter);
      if (!measurement.problem.empty()) {
        return fail("warm-up " + std::to_string(warmup) + " of " + std::to_string(options.warmup) + ": " +
                    measurement.problem + "; no score");
      }
      ++session_.warmups;
    }
    const bool sustained = options.plan == RunPlan::Sustained;
    platform_.interrupt.deferred = sustained;
    for (int run = 1;; ++run) {
      const RunRecord record = measure(runName(run));
      ++session_.runsMade;
      if (!record.problem().empty()) {
        if (!sustained) {
          platform_.interrupt.deferred = false;
          return fail(runName(run) + ": " + record.problem() + "; no score");
        }
        recordFaults(session_.faults, record);
      } else {
        session_.runs.push_back(record);
      }
      if (const std::optional<StopReason> stop = stopAfter(run)) {
        session_.stop = *stop;
        break;
      }
    }
    platform_.interrupt.deferred = false;
    finishDiagnostics();
    for (const WorkFault& fault : session_.faults) {
      platform_.err << "vorlandine-cli: " << faultLine(fault, session_.runsMade) << '\n';
    }
    if (!session_.runs.empty()) return kExitDone;
    if (!session_.faults.empty()) {
      platform_.err << "vorlandine-cli: no run counted right; no score\n";
      return kExitWrongWork;
    }
    platform_.err << "vorlandine-cli: interrupted before the first run ended; no score\n";
    return kExitInterrupted;
  }

 private:
  // One run, timed on the wall clock from the session's start.
  RunRecord measure(const std::string& name) {
    const std::string threadsStep = std::to_string(session_.threadCount) + " threads";
    progress_.announce(name, session_.threadCount > 0 ? "single thread" : "");
    const double now = wall_.clockSeconds();
    if (session_.runsMade == 0) origin_ = now;
    const double start = now - origin_;
    RunRecord record = measureRun(kernel_, platform_.counter, session_.threadCount, platform_.topology,
                                  session_.processorCountText, [&] { progress_.announce(name, threadsStep); });
    record.startSeconds = start;
    record.endSeconds = sinceStart();
    platform_.diagnostics.sampleClock();
    return record;
  }

  // Why to stop after `run`, or empty to go on.
  std::optional<StopReason> stopAfter(int run) {
    const Options& options = session_.options;
    switch (options.plan) {
      case RunPlan::Fixed:
        if (run < options.runs) return std::nullopt;
        return StopReason::AllRuns;
      case RunPlan::Adaptive: {
        std::vector<std::int32_t> indexes;
        double timed = 0;
        double longest = 0;
        for (const RunRecord& record : session_.runs) {
          indexes.push_back(record.index());
          timed += record.timedSeconds();
          longest = std::max(longest, record.timedSeconds());
        }
        return adaptiveStop(indexes, timed, longest);
      }
      case RunPlan::Sustained:
        if (platform_.interrupt.requested) return StopReason::Interrupted;
        if (sinceStart() < options.durationSeconds) return std::nullopt;
        return StopReason::TimeUp;
    }
    return std::nullopt;
  }

  // "run 2 of 5", "run 7 of at most 30", "run 12, 01:23 of 02:00".
  std::string runName(int run) {
    const Options& options = session_.options;
    const std::string name = "run " + std::to_string(run);
    switch (options.plan) {
      case RunPlan::Fixed: return name + " of " + std::to_string(options.runs);
      case RunPlan::Adaptive: return name + " of at most " + std::to_string(kAdaptiveMostRuns);
      case RunPlan::Sustained:
        return name + ", " + clockText(run == 1 ? 0 : sinceStart()) + " of " + clockText(options.durationSeconds);
    }
    return name;
  }

  double sinceStart() { return wall_.clockSeconds() - origin_; }

  void finishDiagnostics() {
    session_.diagnostics = platform_.diagnostics.end();
    session_.warnings = diagnosticWarnings(*session_.diagnostics);
    progress_.finish();
  }

  int fail(const std::string& line) {
    finishDiagnostics();
    platform_.err << "vorlandine-cli: " << line << '\n';
    return kExitWrongWork;
  }

  const Kernel& kernel_;
  Platform& platform_;
  Session& session_;
  SecondsClock wall_;
  Progress progress_;
  double origin_ = 0;  // the wall clock at the first run's start, once it has started
};

}  // namespace

int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform) {
  const std::unique_ptr<HttpClient> http = systemHttpClient();
  Network network{*http, sleepFor};
  return runCli(argc, argv, kernel, platform, network);
}

int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform, Network& network) {
  const ParseResult parsed = parseOptions(argc, argv);
  if (parsed.outcome == ParseOutcome::Help) return writeReport(parsed.text, platform.out, platform.err);
  if (parsed.outcome == ParseOutcome::Invalid) {
    platform.err << parsed.text << '\n';
    return kExitUsage;
  }

  if (parsed.options.command != Command::Measure) return runResultCommand(parsed.options, platform, network);

  // A token file that cannot be read costs no measurement either.
  std::optional<Destination> destination;
  if (parsed.options.board) {
    StatusOr<Destination> checked = destinationOf(parsed.options);
    if (!checked.ok()) {
      platform.err << "vorlandine-cli: " << checked.message() << '\n';
      return kExitUsage;
    }
    destination = std::move(checked).value();
  }

  // Where the result goes, and the one it is compared with, are settled
  // before the runs: a name that finds nothing costs no measurement.
  const StatusOr<std::filesystem::path> folder = resultsFolder(parsed.options.resultsDir, platform.environment);
  std::optional<SavedResult> reference;
  if (parsed.options.compareTo) {
    if (!folder.ok()) {
      platform.err << "vorlandine-cli: " << folder.message() << '\n';
      return kExitResultsFolder;
    }
    StatusOr<SavedResult> found = resolveResult(*parsed.options.compareTo, folder.value());
    if (!found.ok()) {
      platform.err << "vorlandine-cli: --compare-to: " << found.message() << '\n';
      return kExitNoSuchResult;
    }
    reference = std::move(found).value();
  }

  Session session;
  session.options = parsed.options;
  session.usableProcessors = static_cast<int>(platform.topology.processors.size());
  session.threadCount = session.options.allProcessors ? session.usableProcessors : session.options.threads;
  // Where the environment names no processor count, the count is that of
  // the processors this process may use, not of those the system has online.
  session.processorCountText =
      platform.environment("Number_of_Processors").value_or(std::to_string(session.usableProcessors));

  const int made = Runs(kernel, platform, session).make();
  if (made != kExitDone) return made;
  session.machine = platform.describeMachine();
  summarizeSession(session);
  bool haveId = false;
  const ResultJson document = resultDocument(session, identityOf(session, platform, haveId));
  std::string report = render(session, document, platform.terminal);
  if (reference) {
    report += "\nCompared with a saved result:\n";
    report += renderComparisonText(reference->document, document, compareResults(reference->document, document));
  }
  const Status saved = [&] {
    if (!session.options.save) return Status::success();
    if (!haveId) return Status::failure("the system gave no random bits for its id");
    if (!folder.ok()) return folder.status();
    return saveResult(folder.value(), document, resultText(document), platform.writeFile);
  }();
  if (session.options.save && saved.ok() && session.options.format == OutputFormat::Text) {
    report += '\n';
    report += savedLine(document, folder.value() / resultFileName(document));
  }
  const int written = writeReport(report, platform.out, platform.err);
  if (!saved.ok()) platform.err << "vorlandine-cli: the result was not saved: " << saved.message() << '\n';
  const int submitted = destination ? submit(*destination, session.options, document, haveId, saved, folder, platform,
                                             network)
                                    : kExitDone;
  if (written != kExitDone) return written;
  if (!session.faults.empty()) return kExitWrongWork;
  if (session.stop == StopReason::Interrupted) return kExitInterrupted;
  if (!saved.ok()) return kExitResultsFolder;
  return submitted;
}
