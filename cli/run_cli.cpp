#include "cli/run_cli.h"

#include "app/scoring.h"
#include "cli/report_csv.h"
#include "cli/report_json.h"
#include "cli/report_text.h"
#include "cli/progress.h"
#include "cli/result_commands.h"
#include "cli/results_folder.h"
#include "cli/report_comparison.h"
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

}  // namespace

int writeReport(const std::string& text, std::ostream& out, std::ostream& err) {
  out << text << std::flush;
  if (out) return kExitDone;
  err << "vorlandine-cli: could not write the report on standard output\n";
  return kExitWriteFailed;
}

int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform) {
  std::ostream& out = platform.out;
  std::ostream& err = platform.err;
  const Terminal& terminal = platform.terminal;
  const ParseResult parsed = parseOptions(argc, argv);
  if (parsed.outcome == ParseOutcome::Help) {
    return writeReport(parsed.text, out, err);
  }
  if (parsed.outcome == ParseOutcome::Invalid) {
    err << parsed.text << '\n';
    return kExitUsage;
  }

  if (parsed.options.command != Command::Measure) return runResultCommand(parsed.options, platform);

  // Where the result goes, and the one it is compared with, are settled
  // before the runs: a name that finds nothing costs no measurement.
  const StatusOr<std::filesystem::path> folder = resultsFolder(parsed.options.resultsDir, platform.environment);
  std::optional<SavedResult> reference;
  if (parsed.options.compareTo) {
    if (!folder.ok()) {
      err << "vorlandine-cli: " << folder.message() << '\n';
      return kExitResultsFolder;
    }
    StatusOr<SavedResult> found = resolveResult(*parsed.options.compareTo, folder.value());
    if (!found.ok()) {
      err << "vorlandine-cli: --compare-to: " << found.message() << '\n';
      return kExitNoSuchResult;
    }
    reference = std::move(found).value();
  }

  Session session;
  session.options = parsed.options;
  const Topology& topology = platform.topology;
  session.usableProcessors = static_cast<int>(topology.processors.size());
  session.threadCount = session.options.allProcessors ? session.usableProcessors : session.options.threads;
  // Where the environment names no processor count, the count is that of
  // the processors this process may use, not of those the system has online.
  session.processorCountText =
      platform.environment("Number_of_Processors").value_or(std::to_string(session.usableProcessors));

  const int runs = session.options.runs;
  Progress progress(err, terminal.stderrIsTerminal && !session.options.quiet, runs);
  const std::string threadsStep = std::to_string(session.threadCount) + " threads";
  Counter& counter = platform.counter;
  for (int run = 1; run <= runs; ++run) {
    progress.announce(run, session.threadCount > 0 ? "single thread" : "");
    std::string problem;
    session.runs.push_back(measureRun(kernel, counter, session.threadCount, topology, session.processorCountText, problem,
                                      [&] { progress.announce(run, threadsStep); }));
    if (!problem.empty()) {
      progress.finish();
      err << "vorlandine-cli: run " << run << " of " << runs << ": " << problem << "; no score\n";
      return kExitWrongWork;
    }
  }
  progress.finish();

  session.machine = platform.describeMachine();
  summarizeSession(session);
  bool haveId = false;
  const ResultJson document = resultDocument(session, identityOf(session, platform, haveId));
  std::string report = render(session, document, terminal);
  if (reference) {
    report += "\nCompared with a saved result:\n" +
              renderComparisonText(reference->document, document, compareResults(reference->document, document));
  }
  if (!session.options.save) return writeReport(report, out, err);

  const Status saved = [&] {
    if (!haveId) return Status::failure("the system gave no random bits for its id");
    if (!folder.ok()) return folder.status();
    return saveResult(folder.value(), document, resultText(document), platform.writeFile);
  }();
  if (saved.ok() && session.options.format == OutputFormat::Text) {
    report += "\n" + savedLine(document, folder.value() / resultFileName(document));
  }
  const int written = writeReport(report, out, err);
  if (saved.ok()) return written;
  err << "vorlandine-cli: the result was not saved: " << saved.message() << '\n';
  return kExitResultsFolder;
}
