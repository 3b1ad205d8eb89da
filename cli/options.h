#pragma once

// The command line of vorlandine-cli: what it asks for, read with CLI11.

#include <optional>
#include <string>
#include <vector>

#include "cli/board_url.h"

// The output format on stdout.
enum class OutputFormat { Text, Json, Csv };

// How many runs a session makes.
enum class RunPlan {
  Fixed,     // `runs` of them
  Adaptive,  // --runs auto: until the median is known to within 1 % (see session.h)
  Sustained, // --duration: back to back until `durationSeconds` have passed
};

// What the program is to do: measure (no subcommand), or one of the
// subcommands on the saved results.
enum class Command { Measure, History, Show, Compare, Import, Submit };

// What the command line asks for.
struct Options {
  Command command = Command::Measure;
  RunPlan plan = RunPlan::Fixed;
  int runs = 1;                 // 1 to 1000, with RunPlan::Fixed
  int durationSeconds = 0;      // 1 to 86,400 (24 h), with RunPlan::Sustained
  int warmup = 0;               // unscored kernels before the first run, 0 to 100 (default 1 with auto, else 0)
  int threads = 0;              // 0: one kernel on the main thread; 1 to 1024: that many at once
  bool allProcessors = false;   // --threads all: as many threads as online processors
  OutputFormat format = OutputFormat::Text;
  bool quiet = false;           // no progress on stderr
  bool save = true;             // false with --no-save
  std::optional<std::string> tag;         // measure: the label (isValidTag); history: the filter
  std::optional<std::string> note;        // measure: any text of at most kLongestNote bytes
  std::optional<std::string> resultsDir;  // --results-dir, not empty
  std::optional<std::string> compareTo;   // measure: --compare-to A
  std::optional<BoardUrl> board;          // measure: --submit URL; submit: --to URL
  std::optional<std::string> tokenFile;   // --token-file, only with a board; read when it is used
  // show: one id; compare: A and B (id prefix, tag or file); import: the
  // files, at least one; submit: ids, tags or files, at least one.
  std::vector<std::string> references;
};

// What parseOptions found.
enum class ParseOutcome {
  Run,      // options holds what to do
  Help,     // text holds the help (or version) text for stdout; exit 0
  Invalid,  // text holds one line for stderr naming the option and what was wrong; exit 2
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::Run;
  Options options;
  std::string text;  // ends without a line feed when it is an error
};

// Reads the arguments (argv[0] is the program's name). Nothing is printed:
// the caller writes text where the outcome says. An unknown option, a
// missing or malformed value, a value out of range, two output formats, an
// argument that is no option, --runs with --duration, a tag that is not
// isValidTag, a note longer than kLongestNote, --compare-to with --json or
// --csv, a URL of --submit or --to that parseBoardUrl refuses, --token-file
// without --submit, or a measurement's option given to a subcommand is
// Invalid.
ParseResult parseOptions(int argc, const char* const* argv);

// The program's version line, "vorlandine-cli 1.0.0".
std::string versionLine();
