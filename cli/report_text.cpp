/*
 * Renders a session as the text report for a terminal, in a fixed order from renderText. The order
 * is the runs table, the index lines, the summary, the reason for stopping, the sustained figures,
 * diagnostics and warnings, and last the ranking chart. Every helper writes into one string
 * stream. Colour goes only through Painter, so a terminal without colour gets the same text
 * without escape sequences. Terminal's width sizes the chart's bars and the sparkline, and its
 * unicode flag chooses block characters or ASCII for both.
 */
#include "cli/report_text.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/scoring.h"

namespace {

// Escape sequences, written only through Painter and each followed by kReset.
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kThisMachine = "\x1b[1;33m";
constexpr std::string_view kReference = "\x1b[36m";
constexpr std::string_view kStable = "\x1b[32m";
constexpr std::string_view kWarning = "\x1b[1;31m";
constexpr std::string_view kReset = "\x1b[0m";

// The left eighths of a character cell, from one eighth to seven.
constexpr std::string_view kPartialBlocks[] = {"\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
// The complete cell after seven eighths; bar fills whole cells with it.
constexpr std::string_view kFullBlock = "\u2588";

// Below this many columns for the bars the chart no longer reads.
constexpr int kNarrowestBars = 10;

// Writes text in a colour when the terminal shows colours, else plainly.
class Painter {
 public:
  // Takes the colour choice once, so one Painter serves the whole report.
  Painter(std::ostream& out, const Terminal& terminal) : out_(out), colour_(terminal.colour) {}
  void operator()(std::string_view colour, std::string_view text) const {
    // An empty colour writes plain text even on a colour terminal; writeRanking uses it for the
    // reference labels.
    if (colour_ && !colour.empty()) {
      // The reset after every piece keeps a colour from reaching the text that follows.
      out_ << colour << text << kReset;
    } else {
      out_ << text;
    }
  }

 private:
  std::ostream& out_;
  bool colour_;
};

std::string fixed(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

// An empty text covers both an unset variable and an empty one; they cannot be told apart here.
std::string processorCountNote(const std::string& processorCountText) {
  if (processorCountText.empty()) return "Number_of_Processors empty or not set";
  return "Number_of_Processors: " + processorCountText;
}

// A bar of score / highest of `columns` cells, to the eighth of a cell in
// block characters, to the cell in '#'.
std::string bar(std::int32_t score, std::int32_t highest, int columns, bool unicode) {
  // An empty bar tells writeRanking to write no space after the score.
  if (score <= 0 || highest <= 0) return "";
  // Length in eighths, rounded to nearest, in long long so score times columns times 8 cannot
  // overflow int. For example, score 300, highest 346 and 20 columns give (48000 + 173) / 346 =
  // 139 eighths.
  const long long eighths = (static_cast<long long>(score) * columns * 8 + highest / 2) / highest;
  // ASCII rounds the eighths to whole cells: 139 eighths give (139 + 4) / 8 = 17 '#'.
  if (!unicode) return std::string(static_cast<std::size_t>((eighths + 4) / 8), '#');
  std::string text;
  for (long long cell = 0; cell < eighths / 8; ++cell) text += kFullBlock;
  // The leftover eighths, 1 to 7, pick a partial block: 139 gives 17 full cells and
  // kPartialBlocks[2], three eighths.
  if (eighths % 8 != 0) text += kPartialBlocks[eighths % 8 - 1];
  return text;
}

// 11, 12 and 13 in the last two digits take "th". So 12 gives "12th", 22 gives "22nd" and 111
// gives "111th".
std::string ordinal(int place) {
  const int lastTwo = place % 100;
  std::string_view suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (place % 10 == 1) suffix = "st";
    if (place % 10 == 2) suffix = "nd";
    if (place % 10 == 3) suffix = "rd";
  }
  return std::to_string(place) + std::string(suffix);
}

void writeRanking(std::ostream& out, const Session& session, const Terminal& terminal, const Painter& paint) {
  std::size_t scoreWidth = 0;
  std::int32_t highest = 0;
  for (const RankingRow& row : session.ranking) {
    scoreWidth = std::max(scoreWidth, formatInt(row.score).size());
    highest = std::max(highest, row.score);
  }
  // Takes the label width from the first row, so every label must be as wide as the first for the
  // scores to line up.
  const int labelWidth = static_cast<int>(session.ranking[0].label.size());
  // Three columns cover the two spaces written on each row and one to spare. With a width of 80,
  // labels of 42 and scores of 3, the bars get 32 columns. Below 10 the line overflows rather than
  // shrink the bars further.
  const int columns = std::max(kNarrowestBars, terminal.width - labelWidth - static_cast<int>(scoreWidth) - 3);
  std::string heading = "Ranking: this machine is " + ordinal(session.rank) + " of 20";
  // With threads, the heading notes that the chart ranks the single-thread index, not the
  // multithread one.
  if (session.threadCount > 0) heading += " with its single-thread index";
  paint(kBold, heading);
  out << '\n';
  for (const RankingRow& row : session.ranking) {
    paint(row.thisMachine ? kThisMachine : std::string_view{}, row.label);
    // Scores are right-aligned to the widest formatted score, so the bars start in one column.
    out << ' ' << std::setw(static_cast<int>(scoreWidth)) << formatInt(row.score);
    const std::string cells = bar(row.score, highest, columns, terminal.unicode);
    if (!cells.empty()) {
      out << ' ';
      paint(row.thisMachine ? kThisMachine : kReference, cells);
    }
    out << '\n';
  }
}

void writeRunsTable(std::ostream& out, const Session& session) {
  const bool threads = session.threadCount > 0;
  // The column widths below are set to fall under these headings; a changed heading needs its setw
  // changed too.
  out << (threads ? "Run     T2 (s)  Single   Threads (s)  Multithread  Efficiency  Each thread\n"
                  : "Run     T2 (s)   Index\n");
  for (std::size_t run = 0; run < session.runs.size(); ++run) {
    const RunRecord& record = session.runs[run];
    out << std::setw(3) << run + 1 << std::setw(11) << fixed(record.single.T2, 6) << std::setw(8)
        << formatInt(record.single.index);
    if (threads) {
      out << std::setw(14) << fixed(record.threaded->T2, 6) << std::setw(13) << formatInt(record.threaded->index)
          << std::setw(12) << fixed(100 * record.efficiency(), 1) + " %" << ' ';
      for (const ThreadResult& thread : record.threaded->threads) out << ' ' << formatInt(thread.index);
    }
    out << '\n';
  }
  out << '\n';
}

// "Index 346 (95 % CI 343..349)", or why there is no interval.
std::string intervalLine(const Session& session) {
  const std::string index = "Index " + formatInt(session.index);
  const std::optional<MedianInterval>& interval = session.summary.medianInterval;
  if (!interval) {
    // Below kFewestRunsForInterval runs there is no interval, and the line says how many runs give
    // one.
    return index + " (no 95 % CI: " + std::to_string(kFewestRunsForInterval) + " runs or more give one)";
  }
  return index + " (95 % CI " + formatInt(interval->low) + ".." + formatInt(interval->high) + ")";
}

// The runs that are outliers by their modified z-score, named by number,
// the first few of them.
std::string outliersLine(const Session& session) {
  // At most five outliers are named by run number. With more, the list ends in ", ...".
  constexpr std::size_t kNamed = 5;
  const Summary& s = session.summary;
  if (s.outliers == 0) return "Outliers: none (modified z-score above 3.5)";
  std::string line = "Outliers: " + std::to_string(s.outliers) + " of " + std::to_string(s.count) + " runs (";
  std::size_t named = 0;
  for (std::size_t run = 0; run < s.modifiedZScores.size() && named < kNamed; ++run) {
    if (!isOutlier(s.modifiedZScores[run])) continue;
    // Only the first named run gets the "run " prefix; the rest follow after commas.
    line += (named++ == 0 ? "run " : ", ") + std::to_string(run + 1);
  }
  // Outliers are only reported; they still count in every figure of the summary.
  return line + (s.outliers > kNamed ? ", ...)" : ")") + ", kept in every figure";
}

void writeSummary(std::ostream& out, const Session& session, const Painter& paint) {
  const Summary& s = session.summary;
  out << intervalLine(session) << '\n';
  out << outliersLine(session) << '\n';
  out << "Median " << fixed(s.median, 1) << ", mean " << fixed(s.mean, 2) << ", minimum " << formatInt(s.minimum)
      << ", maximum " << formatInt(s.maximum) << '\n';
  out << "Standard deviation " << fixed(s.standardDeviation, 2) << ", coefficient of variation "
      << fixed(s.coefficientOfVariation, 2) << " %\n";
  // The verdict line is in the warning colour when judge calls the runs noisy, otherwise in the
  // stable colour.
  paint(judge(s) == Verdict::Noisy ? kWarning : kStable, verdictLine(s));
  out << '\n';
}

// ", the median of 5 runs", or nothing for one run.
std::string medianNote(const Session& session) {
  // One run has no median to speak of, so the note is left out.
  if (session.runs.size() < 2) return "";
  return ", the median of " + std::to_string(session.runs.size()) + " runs";
}

void writeSingleThreadResult(std::ostream& out, const Session& session, const Painter& paint) {
  paint(kBold, "VORLANdine index: " + formatInt(session.index));
  out << " > REAL (MonoThread)" << medianNote(session) << '\n';
  out << "Theoretical multithread index: " << formatInt(session.theoretical) << " ("
      << processorCountNote(session.processorCountText) << ")\n";
  // T2 is shown only for a single run; with several, each run's T2 is in the runs table.
  if (session.runs.size() == 1) out << "T2: " << fixed(session.runs[0].single.T2, 6) << " s\n";
}

// Whether the threads were pinned, counted over the runs: each run binds
// its threads anew, and may fail to.
std::string pinningLine(const Session& session) {
  // Pinning is counted per run, because each run binds its threads again and may fail.
  const int runs = static_cast<int>(session.runs.size());
  const int pinned = pinnedRunCount(session);
  if (runs == 1) {
    return pinned == 1 ? "Threads pinned to distinct processors"
                       : "Threads not pinned: the system chose their processors";
  }
  if (pinned == runs) return "Threads pinned to distinct processors in all " + std::to_string(runs) + " runs";
  if (pinned == 0) return "Threads not pinned in any run: the system chose their processors";
  return "Threads pinned to distinct processors in " + std::to_string(pinned) + " of " + std::to_string(runs) +
         " runs";
}

void writeThreadsResult(std::ostream& out, const Session& session, const Painter& paint) {
  paint(kBold, "Multithread index: " + formatInt(session.index));
  out << " > measured with " << session.threadCount << " threads" << medianNote(session) << '\n';
  out << "Theoretical multithread index: " << formatInt(session.theoretical) << " (single-thread index x "
      << session.threadCount << ")\n";
  out << "Scaling efficiency: " << fixed(100 * scalingEfficiency(session.index, session.theoretical), 1) << " %\n";
  out << pinningLine(session) << '\n';
  // With several runs, the per-run detail below is already in the runs table, so it stops here.
  if (session.runs.size() > 1) return;
  // The single-thread and per-thread figures below come from the one run.
  const RunRecord& run = session.runs[0];
  out << "Single-thread index: " << formatInt(run.single.index) << " (T2 " << fixed(run.single.T2, 6) << " s)\n";
  out << "Threads' time: " << fixed(run.threaded->T2, 6) << " s from the common start to the end of the last\n";
  out << "Each thread's index:";
  for (const ThreadResult& thread : run.threaded->threads) out << ' ' << formatInt(thread.index);
  out << '\n';
}

// Why --runs auto stopped where it did.
std::string stopLine(const Session& session) {
  // Only --runs auto reaches here, from renderText.
  const std::string after = "Stopped after " + std::to_string(session.runs.size()) + " runs";
  switch (session.stop) {
    case StopReason::Precise: return after + ": the 95 % CI is within 1 % of the median";
    case StopReason::SlowMachine: return after + ": a run took over 20 s, too slow a machine for more";
    case StopReason::TimeLimit: return after + ": 120 s of runs, the CI still wider than 1 %";
    case StopReason::RunLimit: return after + ", the most auto makes: the CI still wider than 1 %";
    // Other plans never call this; for them the line is just the count of runs.
    case StopReason::AllRuns:
    case StopReason::TimeUp:
    case StopReason::Interrupted: break;
  }
  return after;
}

// The runs' indexes over time in one line of `columns` cells at most: each
// cell the median of its share of the runs, as one of eight heights between
// the lowest and the highest cell.
std::string sparkline(const std::vector<RunRecord>& runs, std::size_t columns, bool unicode) {
  constexpr std::string_view kBlocks[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                          "\u2585", "\u2586", "\u2587", "\u2588"};
  constexpr std::string_view kAscii = "_.:-=+*#";
  // At most one cell per run. Cell c covers runs c·n/cells up to (c+1)·n/cells, so every run falls
  // in exactly one cell. For example, 25 runs in 10 cells give groups of 2, 3, 2, 3 and so on.
  const std::size_t cells = std::min(runs.size(), columns);
  std::vector<double> medians;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    std::vector<std::int32_t> indexes;
    for (std::size_t run = cell * runs.size() / cells; run < (cell + 1) * runs.size() / cells; ++run)
      indexes.push_back(runs[run].index());
    // The median of each group, so one slow run in a group does not set its height.
    medians.push_back(summarize(indexes).median);
  }
  const auto [lowest, highest] = std::minmax_element(medians.begin(), medians.end());
  std::string line;
  for (double median : medians) {
    // Heights run from 0 to 7 between the lowest and the highest cell; equal cells all take the
    // middle height, 3. For example, cells from 340 to 350 with a median of 345 give lround(3.5) =
    // 4.
    const int height = *highest > *lowest ? static_cast<int>(std::lround(7 * (median - *lowest) / (*highest - *lowest))) : 3;
    line += unicode ? std::string(kBlocks[height]) : std::string(1, kAscii[static_cast<std::size_t>(height)]);
  }
  return line;
}

// Below this ratio of the last minute's median to the first's, the report
// points the slowdown out: 2 %, as the verdict's variation.
constexpr double kSlowerAtTheEnd = 0.98;

void writeSustained(std::ostream& out, const Session& session, const Terminal& terminal) {
  const IndexOverTime& overTime = *session.overTime;
  const std::string runs = std::to_string(session.runsMade) + " runs";
  // The elapsed and asked times are written the same way, so they can be compared at a glance.
  const std::string elapsed = clockText(overTime.elapsedSeconds);
  const std::string asked = clockText(session.options.durationSeconds);
  // Ctrl+C ends a sustained session early; the figures then cover only the runs made.
  if (session.stop == StopReason::Interrupted) {
    out << "Interrupted by Ctrl+C: " << runs << " in " << elapsed << " of the " << asked << " asked\n";
  } else {
    out << "Sustained: " << runs << " back to back in " << elapsed << " (" << asked << " asked)\n";
  }
  out << "Index over time: first minute " << fixed(overTime.firstMinuteMedian, 1) << ", last minute "
      << fixed(overTime.lastMinuteMedian, 1) << ", ratio " << fixed(overTime.throttlingRatio, 3) << '\n';
  // A ratio of 0 or below is not treated as a slowdown. For example, 0.95 is reported as "5.0 %
  // slower".
  if (overTime.throttlingRatio > 0 && overTime.throttlingRatio < kSlowerAtTheEnd) {
    out << "The last minute was " << fixed(100 * (1 - overTime.throttlingRatio), 1)
        << " % slower than the first: throttling, or other load\n";
  }
  // The sparkline appears only when stdout is a terminal, so it stays out of saved text.
  if (terminal.stdoutIsTerminal) {
    const std::string lowest = formatInt(session.summary.minimum);
    const std::string highest = formatInt(session.summary.maximum);
    // The room left after the lowest and highest index and their spaces, never below 10 cells.
    const int room = terminal.width - static_cast<int>(lowest.size() + highest.size()) - 3;
    out << lowest << ' ' << sparkline(session.runs, static_cast<std::size_t>(std::max(room, 10)), terminal.unicode)
        << ' ' << highest << '\n';
  }
  // Without faults, one line vouches for all runs; otherwise each fault gets a line of its own.
  if (session.faults.empty()) {
    out << "Work check: every kernel of all " << session.runsMade << " runs counted right\n";
  }
  for (const WorkFault& fault : session.faults) out << "Work check: " << faultLine(fault, session.runsMade) << '\n';
}

// "12.3 %" of an optional figure, or nothing.
template <typename Value>
void writeFigure(std::vector<std::string>& parts, const std::string& name, const std::optional<Value>& value,
                 const std::string& unit, int decimals) {
  // An empty figure adds nothing, so unpublished values leave no gap in the line.
  if (value) parts.push_back(name + " " + fixed(static_cast<double>(*value), decimals) + unit);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string line;
  // Joins the parts with ", ", writing no separator before the first.
  for (const std::string& part : parts) line += (line.empty() ? "" : ", ") + part;
  return line;
}

// The diagnostics in two short lines, what the system published of them,
// and each warning on a line of its own.
void writeDiagnostics(std::ostream& out, const Session& session, const Painter& paint) {
  const Diagnostics& d = *session.diagnostics;
  std::vector<std::string> machine;
  // An unknown hypervisor state writes nothing. A known one writes either "no hypervisor" or
  // "virtual machine", with the vendor when known.
  if (d.hypervisor) {
    machine.push_back(*d.hypervisor ? "virtual machine" + (d.hypervisorVendor ? " (" + *d.hypervisorVendor + ")" : "")
                                    : "no hypervisor");
  }
  writeFigure(machine, "clock", d.effectiveMhz, " MHz", 0);
  if (d.governor) machine.push_back("governor " + *d.governor);
  if (d.scalingDriver) machine.push_back("driver " + *d.scalingDriver);
  if (d.powerPlan) machine.push_back("power plan " + *d.powerPlan);
  if (d.boost) machine.push_back(*d.boost ? "boost on" : "boost off");
  if (d.onBattery) machine.push_back(*d.onBattery ? "on battery" : "on mains");
  std::vector<std::string> during;
  writeFigure(during, "other processes", d.otherProcessesPercent, " % of a processor", 1);
  writeFigure(during, "stolen", d.stolenPercent, " %", 1);
  if (d.throttleEvents) during.push_back(std::to_string(*d.throttleEvents) + " throttle events");
  // The machine line is always written, saying "none published" when empty; the during-runs line
  // is written only when it has something in it.
  out << "Diagnostics: " << (machine.empty() ? "none published" : joined(machine)) << '\n';
  if (!during.empty()) out << "During the runs: " << joined(during) << '\n';
  // Every warning is on its own line, in the warning colour.
  for (const DiagnosticWarning& warning : session.warnings) {
    paint(kWarning, "Warning: " + warning.text);
    out << '\n';
  }
}

}  // namespace

// Reads session.runs[0] below, so the session must hold at least one scored run.
std::string renderText(const Session& session, const Terminal& terminal) {
  std::ostringstream out;
  const Painter paint(out, terminal);
  const bool sustained = session.overTime.has_value();
  // A sustained session shows a sparkline instead of the runs table; a single run needs no table.
  if (session.runs.size() > 1 && !sustained) writeRunsTable(out, session);
  if (session.threadCount > 0) {
    writeThreadsResult(out, session, paint);
  } else {
    writeSingleThreadResult(out, session, paint);
  }
  // The count of primes comes from the first run. With faults, it is claimed only for the runs
  // that were scored.
  out << "Primes counted: " << session.runs[0].single.primes << (session.threadCount > 0 ? " by every thread" : "")
      << (session.runs.size() > 1 ? (session.faults.empty() ? " in every run" : " in every run scored") : "")
      << '\n';
  if (session.runs.size() > 1) writeSummary(out, session, paint);
  // Only the adaptive plan has a reason for stopping to report.
  if (session.options.plan == RunPlan::Adaptive) out << stopLine(session) << '\n';
  if (sustained) writeSustained(out, session, terminal);
  if (session.diagnostics) writeDiagnostics(out, session, paint);
  // A blank line separates the chart from the figures above it.
  out << '\n';
  writeRanking(out, session, terminal, paint);
  return out.str();
}
