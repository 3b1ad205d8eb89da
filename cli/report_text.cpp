#include "cli/report_text.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/scoring.h"

namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kThisMachine = "\x1b[1;33m";
constexpr std::string_view kReference = "\x1b[36m";
constexpr std::string_view kStable = "\x1b[32m";
constexpr std::string_view kWarning = "\x1b[1;31m";
constexpr std::string_view kReset = "\x1b[0m";

// The left eighths of a character cell, from one eighth to seven.
constexpr std::string_view kPartialBlocks[] = {"\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
constexpr std::string_view kFullBlock = "\u2588";

// Below this many columns for the bars the chart no longer reads.
constexpr int kNarrowestBars = 10;

// Writes text in a colour when the terminal shows colours, else plainly.
class Painter {
 public:
  Painter(std::ostream& out, const Terminal& terminal) : out_(out), colour_(terminal.colour) {}
  void operator()(std::string_view colour, std::string_view text) const {
    if (colour_ && !colour.empty()) {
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

std::string processorCountNote(const std::string& processorCountText) {
  if (processorCountText.empty()) return "Number_of_Processors empty or not set";
  return "Number_of_Processors: " + processorCountText;
}

// A bar of score / highest of `columns` cells, to the eighth of a cell in
// block characters, to the cell in '#'.
std::string bar(std::int32_t score, std::int32_t highest, int columns, bool unicode) {
  if (score <= 0 || highest <= 0) return "";
  const long long eighths = (static_cast<long long>(score) * columns * 8 + highest / 2) / highest;
  if (!unicode) return std::string(static_cast<std::size_t>((eighths + 4) / 8), '#');
  std::string text;
  for (long long cell = 0; cell < eighths / 8; ++cell) text += kFullBlock;
  if (eighths % 8 != 0) text += kPartialBlocks[eighths % 8 - 1];
  return text;
}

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
  const int labelWidth = static_cast<int>(session.ranking[0].label.size());
  const int columns = std::max(kNarrowestBars, terminal.width - labelWidth - static_cast<int>(scoreWidth) - 3);
  std::string heading = "Ranking: this machine is " + ordinal(session.rank) + " of 20";
  if (session.threadCount > 0) heading += " with its single-thread index";
  paint(kBold, heading);
  out << '\n';
  for (const RankingRow& row : session.ranking) {
    paint(row.thisMachine ? kThisMachine : std::string_view{}, row.label);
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
    return index + " (no 95 % CI: " + std::to_string(kFewestRunsForInterval) + " runs or more give one)";
  }
  return index + " (95 % CI " + formatInt(interval->low) + ".." + formatInt(interval->high) + ")";
}

// The runs that are outliers by their modified z-score, named by number,
// the first few of them.
std::string outliersLine(const Session& session) {
  constexpr std::size_t kNamed = 5;
  const Summary& s = session.summary;
  if (s.outliers == 0) return "Outliers: none (modified z-score above 3.5)";
  std::string line = "Outliers: " + std::to_string(s.outliers) + " of " + std::to_string(s.count) + " runs (";
  std::size_t named = 0;
  for (std::size_t run = 0; run < s.modifiedZScores.size() && named < kNamed; ++run) {
    if (!isOutlier(s.modifiedZScores[run])) continue;
    line += (named++ == 0 ? "run " : ", ") + std::to_string(run + 1);
  }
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
  paint(judge(s) == Verdict::Noisy ? kWarning : kStable, verdictLine(s));
  out << '\n';
}

// ", the median of 5 runs", or nothing for one run.
std::string medianNote(const Session& session) {
  if (session.runs.size() < 2) return "";
  return ", the median of " + std::to_string(session.runs.size()) + " runs";
}

void writeSingleThreadResult(std::ostream& out, const Session& session, const Painter& paint) {
  paint(kBold, "VORLANdine index: " + formatInt(session.index));
  out << " > REAL (MonoThread)" << medianNote(session) << '\n';
  out << "Theoretical multithread index: " << formatInt(session.theoretical) << " ("
      << processorCountNote(session.processorCountText) << ")\n";
  if (session.runs.size() == 1) out << "T2: " << fixed(session.runs[0].single.T2, 6) << " s\n";
}

// Whether the threads were pinned, counted over the runs: each run binds
// its threads anew, and may fail to.
std::string pinningLine(const Session& session) {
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
  if (session.runs.size() > 1) return;
  const RunRecord& run = session.runs[0];
  out << "Single-thread index: " << formatInt(run.single.index) << " (T2 " << fixed(run.single.T2, 6) << " s)\n";
  out << "Threads' time: " << fixed(run.threaded->T2, 6) << " s from the common start to the end of the last\n";
  out << "Each thread's index:";
  for (const ThreadResult& thread : run.threaded->threads) out << ' ' << formatInt(thread.index);
  out << '\n';
}

}  // namespace

std::string renderText(const Session& session, const Terminal& terminal) {
  std::ostringstream out;
  const Painter paint(out, terminal);
  if (session.runs.size() > 1) writeRunsTable(out, session);
  if (session.threadCount > 0) {
    writeThreadsResult(out, session, paint);
  } else {
    writeSingleThreadResult(out, session, paint);
  }
  out << "Primes counted: " << session.runs[0].single.primes << (session.threadCount > 0 ? " by every thread" : "")
      << (session.runs.size() > 1 ? " in every run" : "") << '\n';
  if (session.runs.size() > 1) writeSummary(out, session, paint);
  out << '\n';
  writeRanking(out, session, terminal, paint);
  return out.str();
}
