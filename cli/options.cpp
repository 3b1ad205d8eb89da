/*
 * Turns the program's arguments into an Options record through CLI11. Every option and subcommand
 * is declared against local strings and flags. CLI11 then parses them, and help, version or its
 * own errors become a ParseResult at once. Numbers are taken as text and checked afterwards by
 * readWholeNumber and readDuration, so a malformed or out-of-range value gets the program's own
 * message. After parsing, the parsed subcommand picks the Command, and measurement options given
 * with a subcommand are refused. Each remaining option is then validated in turn, and the first
 * failure returns Invalid through invalid(), which flattens the message to one line.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/version.h"
#include "results/result_document.h"

namespace {

// Inclusive limits: a value equal to either end is accepted.
struct Bounds {
  int lowest;
  int highest;
};

// These are the ranges Options documents and the help text states; kDurationSeconds is in seconds,
// so 24 * 3600 is 86,400.
constexpr Bounds kRuns{1, 1000};
constexpr Bounds kThreads{1, 1024};
constexpr Bounds kWarmup{0, 100};
constexpr Bounds kDurationSeconds{1, 24 * 3600};

// Set as the main help's footer only after the subcommands exist, so it does not appear in their
// help (see parseOptions).
constexpr std::string_view kExamples =
    "Examples:\n"
    "  vorlandine-cli                      one run: the index and the ranking, saved\n"
    "  vorlandine-cli --runs 5             five runs, their spread and a verdict\n"
    "  vorlandine-cli --runs auto          runs until the median is known to within 1 %\n"
    "  vorlandine-cli --duration 10m --threads all\n"
    "                                      ten minutes under full load: the index over time\n"
    "  vorlandine-cli --threads all        one kernel per usable processor at once\n"
    "  vorlandine-cli --runs 5 --json      the result as one JSON object\n"
    "  vorlandine-cli --threads 2 --csv    one CSV line per run\n"
    "  vorlandine-cli --runs 6 --tag new   six runs, saved with the tag new\n"
    "  vorlandine-cli history              the saved results, newest first\n"
    "  vorlandine-cli compare A new        is the latest result tagged new faster than A?\n"
    "  vorlandine-cli --runs auto --submit https://board.example.org --tag lab\n"
    "                                      measured, saved and sent to a results board\n"
    "  vorlandine-cli submit new --to https://board.example.org --token-file board.token\n"
    "                                      a saved result sent to a board that wants a token\n"
    "\n"
    "Exit codes: 0 done, 1 report not written, 2 bad command line, 3 a run counted wrong,\n"
    "4 results folder not written or read, 5 a result named is unknown or invalid, or it\n"
    "did not reach the board (it stays saved), 130 interrupted (with --duration after the\n"
    "run in flight, reporting what was measured).\n";

// A whole decimal number within the bounds, or an error line naming the
// option. Signs, spaces and fractions are malformed: CLI11's own integer
// reading would take "1e2" or "0x10".
std::optional<std::string> readWholeNumber(const std::string& option, const std::string& text, Bounds bounds,
                                           int& value) {
  // Shared tail of both messages; for kRuns it is " to 1000".
  const std::string range = " to " + std::to_string(bounds.highest);
  // Only ASCII digits pass, so "-1", " 5", "+3", "2.5" and "" are reported as malformed rather
  // than out of range.
  const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digitsOnly) return option + ": \"" + text + "\" is not a whole number from " + std::to_string(bounds.lowest) + range;
  // All-digit text can still fail here: "99999999999" overflows int, so from_chars reports
  // result_out_of_range. That is worded as out of range, like "1001" for --runs.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < bounds.lowest || value > bounds.highest)
    return option + ": " + text + " is out of range " + std::to_string(bounds.lowest) + range;
  return std::nullopt;
}

// A time of --duration: whole seconds, minutes or hours ("90s", "10m",
// "1h"; a bare number is seconds) within the bounds, or an error line.
std::optional<std::string> readDuration(const std::string& text, int& seconds) {
  // Built up front because three different shapes of bad input return it.
  const std::string malformed = "--duration: \"" + text + "\" is not a time such as 90s, 10m or 1h";
  // Splits the count from the unit: for "10m" this is 2, and for "90" it is npos, meaning no unit.
  const std::size_t digits = text.find_first_not_of("0123456789");
  // A unit with no count, such as "m", is malformed. The empty test is needed because
  // find_first_not_of on "" gives npos, not 0.
  if (digits == 0 || text.empty()) return malformed;
  // The whole rest must be one unit letter, so "10min" or "10 m" leave perUnit at 0 and are
  // malformed.
  const std::string unit = digits == std::string::npos ? "s" : text.substr(digits);
  const int perUnit = unit == "s" ? 1 : unit == "m" ? 60 : unit == "h" ? 3600 : 0;
  if (perUnit == 0) return malformed;
  // Read wider than int so that large counts are parsed and then refused by the bounds test below.
  // For "10m", count is 10 and total is 600.
  long long count = 0;
  const char* end = text.data() + (digits == std::string::npos ? text.size() : digits);
  const auto [last, error] = std::from_chars(text.data(), end, count);
  // For "24h", total is 86,400 and is accepted. For "1441m", total is 86,460, which is above
  // kDurationSeconds.highest and refused, as is "0s".
  const long long total = count * perUnit;
  if (error != std::errc{} || last != end || total < kDurationSeconds.lowest || total > kDurationSeconds.highest)
    return "--duration: " + text + " is out of range 1s to 24h";
  // The narrowing is exact because total was just checked to lie within 1 to 86,400.
  seconds = static_cast<int>(total);
  return std::nullopt;
}

// CLI11's messages end in a line feed and some run over two lines; the
// program's error is one line.
std::string oneLine(std::string message) {
  // Line feeds become spaces and trailing spaces are dropped, so "bad\nvalue\n" becomes "bad
  // value".
  for (char& c : message)
    if (c == '\n') c = ' ';
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

// Every error return goes through here, which keeps ParseResult::text on one line with no trailing
// line feed.
ParseResult invalid(std::string line) {
  ParseResult result;
  result.outcome = ParseOutcome::Invalid;
  result.text = oneLine(std::move(line));
  return result;
}

}  // namespace

// The program name is fixed here; only the version part comes from app/version.h.
std::string versionLine() { return "vorlandine-cli " + std::string(kVorlandineVersion); }

namespace {

// The options every subcommand shares; they are read into `options`.
struct Outputs {
  // Each command adds its own --json/--csv flags bound to these same two fields, so whichever
  // command was parsed fills them.
  bool json = false;
  bool csv = false;
};

// Added to the main app and to every subcommand, all writing the same string, so the folder is
// accepted before or after a subcommand name.
void addResultsDir(CLI::App& command, std::string& resultsDir) {
  command.add_option("--results-dir", resultsDir, "The folder of saved results (default: the user's data folder)")
      ->type_name("DIR");
}

void addTokenFile(CLI::App& command, std::string& tokenFile) {
  command.add_option("--token-file", tokenFile, "The board's token: the first line of FILE (never printed)")
      ->type_name("FILE");
}

// The board of --submit or --to, or an error line.
std::optional<std::string> readBoard(const std::string& option, const std::string& text, Options& options) {
  // On success the parsed URL replaces options.board. On failure the message is prefixed with the
  // option the user typed.
  StatusOr<BoardUrl> board = parseBoardUrl(text);
  if (!board.ok()) return option + ": " + board.message();
  options.board = std::move(board).value();
  return std::nullopt;
}

void addFormats(CLI::App& command, Outputs& outputs, bool csv) {
  // With csv false, as for compare, only --json is offered. Otherwise the two flags exclude each
  // other, so CLI11 rejects both together.
  CLI::Option* jsonFlag = command.add_flag("--json", outputs.json, "Write JSON on stdout");
  if (csv) jsonFlag->excludes(command.add_flag("--csv", outputs.csv, "Write CSV on stdout"));
}

}  // namespace

// Values land in locals first. Options is filled only after CLI11 has accepted the command line,
// and the first failing check returns.
ParseResult parseOptions(int argc, const char* const* argv) {
  CLI::App app("Times the VORLANdine prime-count kernel in a terminal, ranks the score among 19 reference "
               "processors and saves the result.",
               "vorlandine-cli");
  app.set_version_flag("--version", versionLine(), "Print the version and exit");
  // At most one subcommand; none means a measurement.
  app.require_subcommand(0, 1);

  // Defaults to "1" so that an absent --runs still goes through readWholeNumber and sets runs to
  // 1.
  std::string runsText = "1";
  std::string threadsText;
  std::string warmupText;
  std::string durationText;
  Outputs outputs;
  bool quiet = false;
  bool noSave = false;
  std::string tag;
  std::string note;
  std::string resultsDir;
  std::string compareTo;
  std::string boardText;
  std::string tokenFile;
  std::vector<std::string> references;
  CLI::Option* runsOption =
      app.add_option("--runs", runsText,
                     "Number of runs, 1 to 1000 (default 1), or 'auto': until the median is known to within 1 % "
                     "(5 to 30 runs, 120 s at most)")
          ->type_name("N|auto");
  app.add_option("--warmup", warmupText, "Unscored kernels before the first run, 0 to 100 (default 0; 1 with auto)")
      ->type_name("N");
  // Because it excludes --runs, CLI11 reports the pair as a ParseError before any value is read.
  app.add_option("--duration", durationText,
                 "Runs back to back until TIME has passed (90s, 10m, 1h; 1s to 24h): the index over time")
      ->type_name("TIME")
      ->excludes(runsOption);
  app.add_option("--threads", threadsText, "Run N kernels at once, one per thread (1 to 1024), or 'all'")
      ->type_name("N|all");
  CLI::Option* jsonFlag = app.add_flag("--json", outputs.json, "Write one JSON object on stdout");
  CLI::Option* csvFlag = app.add_flag("--csv", outputs.csv, "Write a CSV header and one line per run on stdout");
  // These main-level flags are separate objects from each subcommand's own --json/--csv, which is
  // why the subcommand check below can tell them apart.
  jsonFlag->excludes(csvFlag);
  app.add_flag("-q,--quiet", quiet, "No progress on stderr");
  app.add_flag("--no-save", noSave, "Do not save the result");
  app.add_option("--tag", tag, "Save the result with this tag (1 to 64 of A-Z a-z 0-9 . _ + -)")->type_name("NAME");
  app.add_option("--note", note, "Save the result with this note (up to 1000 bytes)")->type_name("TEXT");
  addResultsDir(app, resultsDir);
  app.add_option("--compare-to", compareTo, "Compare the new result with a saved one (id, tag or file)")
      ->type_name("A");
  app.add_option("--submit", boardText,
                 "After saving it, send the result to the results board at URL (http:// or https://, its base URL)")
      ->type_name("URL");
  addTokenFile(app, tokenFile);

  CLI::App* history = app.add_subcommand("history", "List the saved results, newest first");
  addFormats(*history, outputs, true);
  // Fills the same tag string as the main --tag; for history it is the filter and is validated the
  // same way.
  history->add_option("--tag", tag, "Only the results with this tag")->type_name("NAME");
  addResultsDir(*history, resultsDir);

  CLI::App* show = app.add_subcommand("show", "Print one saved result as after its run");
  // Exactly one reference for show. show, import and submit share references, while compare reads
  // into first and second instead.
  show->add_option("ID", references, "The result's id, or any unique start of it")->required()->expected(1);
  addFormats(*show, outputs, true);
  addResultsDir(*show, resultsDir);

  CLI::App* compare = app.add_subcommand("compare", "Compare result B with result A");
  std::string first;
  std::string second;
  compare->add_option("A", first, "An id (or a unique start of it), a tag (its latest result) or a result file")
      ->required();
  compare->add_option("B", second, "The same, of the result compared with A")->required();
  addFormats(*compare, outputs, false);
  addResultsDir(*compare, resultsDir);

  CLI::App* import = app.add_subcommand("import", "Check result files and copy the valid ones into the history");
  import->add_option("FILE", references, "Result files, from any machine")->required()->expected(1, -1);
  addResultsDir(*import, resultsDir);

  CLI::App* submit = app.add_subcommand("submit", "Send saved results to a results board");
  submit->add_option("RESULT", references, "Ids (or unique starts of them), tags (their latest result) or result files")
      ->required()
      ->expected(1, -1);
  // Required for submit and written into the same boardText as --submit, so readBoard handles
  // both.
  submit->add_option("--to", boardText, "The results board's URL (http:// or https://, its base URL)")
      ->type_name("URL")
      ->required();
  addTokenFile(*submit, tokenFile);
  addResultsDir(*submit, resultsDir);
  // Set after the subcommands, which would copy it into their own help.
  app.footer(std::string(kExamples));

  try {
    // CLI11 signals help, version and its errors by exceptions, each handled below.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // After a subcommand, --help is that subcommand's.
    for (CLI::App* command : {history, show, compare, import, submit}) {
      // A subcommand parsed before --help prints its own help; otherwise the main help, with its
      // examples footer, is shown.
      if (command->parsed()) return {ParseOutcome::Help, {}, command->help()};
    }
    return {ParseOutcome::Help, {}, app.help()};
  } catch (const CLI::CallForVersion& version) {
    // Help text is printed as is, so the version line gets its own line feed.
    return {ParseOutcome::Help, {}, version.what() + std::string("\n")};
  } catch (const CLI::ParseError& error) {
    return invalid(std::string("vorlandine-cli: ") + error.what());
  }

  ParseResult result;
  Options& options = result.options;
  // require_subcommand(0, 1) lets at most one of these be parsed, so the loop sets command at most
  // once and otherwise leaves Measure.
  const struct {
    CLI::App* command;
    Command is;
  } commands[] = {{history, Command::History}, {show, Command::Show}, {compare, Command::Compare},
                  {import, Command::Import}, {submit, Command::Submit}};
  for (const auto& c : commands) {
    if (c.command->parsed()) options.command = c.is;
  }
  if (options.command != Command::Measure) {
    // app.count counts only the main app's options. A subcommand's own --tag, --json, --csv or
    // --token-file are separate options and pass, but the same names placed before the subcommand
    // are refused.
    for (const char* option : {"--runs", "--warmup", "--duration", "--threads", "--json", "--csv", "--quiet",
                               "--no-save", "--tag", "--note", "--compare-to", "--submit", "--token-file"}) {
      if (app.count(option) > 0) {
        return invalid(std::string("vorlandine-cli: ") + option + " belongs before no subcommand; see --help");
      }
    }
  }
  // auto sets warmup to 1 here; an explicit --warmup is read later and overrides it.
  if (runsText == "auto") {
    options.plan = RunPlan::Adaptive;
    options.warmup = 1;
  } else if (auto error = readWholeNumber("--runs", runsText, kRuns, options.runs)) {
    return invalid("vorlandine-cli: " + *error);
  }
  // The count test catches an explicit empty value, which leaves the text empty and is then
  // reported by readDuration as malformed. Since --duration excludes --runs, runsText is still "1"
  // here.
  if (!durationText.empty() || app.count("--duration") > 0) {
    options.plan = RunPlan::Sustained;
    if (auto error = readDuration(durationText, options.durationSeconds)) return invalid("vorlandine-cli: " + *error);
  }
  if (!warmupText.empty() || app.count("--warmup") > 0) {
    if (auto error = readWholeNumber("--warmup", warmupText, kWarmup, options.warmup)) {
      return invalid("vorlandine-cli: " + *error);
    }
  }
  // all sets only allProcessors and leaves threads at 0.
  if (threadsText == "all") {
    options.allProcessors = true;
  } else if (!threadsText.empty() || app.count("--threads") > 0) {
    if (auto error = readWholeNumber("--threads", threadsText, kThreads, options.threads)) {
      // The suffix reminds that the word all is also accepted.
      return invalid("vorlandine-cli: " + *error + " (or all)");
    }
  }
  // If both were set, JSON would win, but the exclusions above already make that a parse error.
  options.format = outputs.json ? OutputFormat::Json : outputs.csv ? OutputFormat::Csv : OutputFormat::Text;
  options.quiet = quiet;
  options.save = !noSave;
  // history->count covers history --tag. An explicit --tag "" still reaches isValidTag and is
  // refused.
  if (!tag.empty() || app.count("--tag") > 0 || history->count("--tag") > 0) {
    if (!isValidTag(tag)) {
      return invalid("vorlandine-cli: --tag: \"" + tag + "\" is not 1 to 64 of A-Z a-z 0-9 . _ + - (from a letter or digit)");
    }
    options.tag = tag;
  }
  if (app.count("--note") > 0) {
    // size() counts bytes, matching the limit's wording in bytes rather than characters.
    if (note.size() > kLongestNote) return invalid("vorlandine-cli: --note: longer than 1000 bytes");
    options.note = note;
  }
  if (app.count("--results-dir") > 0 || !resultsDir.empty()) {
    // An explicit empty folder name is refused instead of silently falling back to the default
    // folder.
    if (resultsDir.empty()) return invalid("vorlandine-cli: --results-dir: an empty folder name");
    options.resultsDir = resultsDir;
  }
  if (app.count("--compare-to") > 0) {
    // Any non-Text format was chosen by --json or --csv, and the comparison is printed only as
    // text.
    if (options.format != OutputFormat::Text) {
      return invalid("vorlandine-cli: --compare-to: the comparison is text; use compare --json after the run");
    }
    options.compareTo = compareTo;
  }
  if (app.count("--submit") > 0 || submit->parsed()) {
    // With the submit subcommand, --to is required, so boardText holds its value; the message
    // names whichever option the user typed.
    if (auto error = readBoard(submit->parsed() ? "--to" : "--submit", boardText, options)) {
      return invalid("vorlandine-cli: " + *error);
    }
  }
  if (app.count("--token-file") > 0 || submit->count("--token-file") > 0) {
    // Read after the board, so a token file without a URL is refused. With submit, the board is
    // set by now, because a failing --to has already returned.
    if (!options.board) return invalid("vorlandine-cli: --token-file: only with --submit URL");
    if (tokenFile.empty()) return invalid("vorlandine-cli: --token-file: an empty file name");
    options.tokenFile = tokenFile;
  }
  // compare's two positionals become references A then B; every other command keeps the collected
  // list, which stays empty for a measurement and for history.
  options.references = options.command == Command::Compare ? std::vector<std::string>{first, second} : references;
  return result;
}
