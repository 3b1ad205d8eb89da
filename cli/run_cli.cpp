#include "cli/run_cli.h"

#include "app/scoring.h"
#include "cli/report_csv.h"
#include "cli/report_json.h"
#include "cli/report_text.h"
#include "cli/progress.h"
#include "cli/session.h"

namespace {

std::string render(const Session& session, const Terminal& terminal) {
  switch (session.options.format) {
    case OutputFormat::Json: return renderJson(session);
    case OutputFormat::Csv: return renderCsv(session);
    case OutputFormat::Text: return renderText(session, terminal);
  }
  return "";
}

// Writes the whole of `text` and flushes it; a stream that took less (a full
// disk, a closed pipe) ends the program with one line on `err`.
int writeReport(const std::string& text, std::ostream& out, std::ostream& err) {
  out << text << std::flush;
  if (out) return kExitDone;
  err << "vorlandine-cli: could not write the report on standard output\n";
  return kExitWriteFailed;
}

}  // namespace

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
  return writeReport(render(session, terminal), out, err);
}
