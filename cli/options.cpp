#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/version.h"

namespace {

struct Bounds {
  int lowest;
  int highest;
};

constexpr Bounds kRuns{1, 1000};
constexpr Bounds kThreads{1, 1024};
constexpr Bounds kWarmup{0, 100};
constexpr Bounds kDurationSeconds{1, 24 * 3600};

constexpr std::string_view kExamples =
    "Examples:\n"
    "  vorlandine-cli                      one run: the index and the ranking\n"
    "  vorlandine-cli --runs 5             five runs, their spread and a verdict\n"
    "  vorlandine-cli --runs auto          runs until the median is known to within 1 %\n"
    "  vorlandine-cli --duration 10m --threads all\n"
    "                                      ten minutes under full load: the index over time\n"
    "  vorlandine-cli --threads all        one kernel per usable processor at once\n"
    "  vorlandine-cli --runs 5 --json      the result as one JSON object\n"
    "  vorlandine-cli --threads 2 --csv    one CSV line per run\n"
    "\n"
    "Exit codes: 0 done, 1 report not written, 2 bad command line, 3 a run counted wrong,\n"
    "130 interrupted (with --duration after the run in flight, reporting what was measured).\n";

// A whole decimal number within the bounds, or an error line naming the
// option. Signs, spaces and fractions are malformed: CLI11's own integer
// reading would take "1e2" or "0x10".
std::optional<std::string> readWholeNumber(const std::string& option, const std::string& text, Bounds bounds,
                                           int& value) {
  const std::string range = " to " + std::to_string(bounds.highest);
  const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digitsOnly) return option + ": \"" + text + "\" is not a whole number from " + std::to_string(bounds.lowest) + range;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < bounds.lowest || value > bounds.highest)
    return option + ": " + text + " is out of range " + std::to_string(bounds.lowest) + range;
  return std::nullopt;
}

// A time of --duration: whole seconds, minutes or hours ("90s", "10m",
// "1h"; a bare number is seconds) within the bounds, or an error line.
std::optional<std::string> readDuration(const std::string& text, int& seconds) {
  const std::string malformed = "--duration: \"" + text + "\" is not a time such as 90s, 10m or 1h";
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || text.empty()) return malformed;
  const std::string unit = digits == std::string::npos ? "s" : text.substr(digits);
  const int perUnit = unit == "s" ? 1 : unit == "m" ? 60 : unit == "h" ? 3600 : 0;
  if (perUnit == 0) return malformed;
  long long count = 0;
  const char* end = text.data() + (digits == std::string::npos ? text.size() : digits);
  const auto [last, error] = std::from_chars(text.data(), end, count);
  const long long total = count * perUnit;
  if (error != std::errc{} || last != end || total < kDurationSeconds.lowest || total > kDurationSeconds.highest)
    return "--duration: " + text + " is out of range 1s to 24h";
  seconds = static_cast<int>(total);
  return std::nullopt;
}

// CLI11's messages end in a line feed and some run over two lines; the
// program's error is one line.
std::string oneLine(std::string message) {
  for (char& c : message)
    if (c == '\n') c = ' ';
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

ParseResult invalid(std::string line) {
  ParseResult result;
  result.outcome = ParseOutcome::Invalid;
  result.text = oneLine(std::move(line));
  return result;
}

}  // namespace

std::string versionLine() { return "vorlandine-cli " + std::string(kVorlandineVersion); }

ParseResult parseOptions(int argc, const char* const* argv) {
  CLI::App app("Times the VORLANdine prime-count kernel in a terminal and ranks the score "
               "among 19 reference processors.",
               "vorlandine-cli");
  app.footer(std::string(kExamples));
  app.set_version_flag("--version", versionLine(), "Print the version and exit");

  std::string runsText = "1";
  std::string threadsText;
  std::string warmupText;
  std::string durationText;
  bool json = false;
  bool csv = false;
  bool quiet = false;
  CLI::Option* runsOption =
      app.add_option("--runs", runsText,
                     "Number of runs, 1 to 1000 (default 1), or 'auto': until the median is known to within 1 % "
                     "(5 to 30 runs, 120 s at most)")
          ->type_name("N|auto");
  app.add_option("--warmup", warmupText, "Unscored kernels before the first run, 0 to 100 (default 0; 1 with auto)")
      ->type_name("N");
  app.add_option("--duration", durationText,
                 "Runs back to back until TIME has passed (90s, 10m, 1h; 1s to 24h): the index over time")
      ->type_name("TIME")
      ->excludes(runsOption);
  app.add_option("--threads", threadsText, "Run N kernels at once, one per thread (1 to 1024), or 'all'")
      ->type_name("N|all");
  CLI::Option* jsonFlag = app.add_flag("--json", json, "Write one JSON object on stdout");
  CLI::Option* csvFlag = app.add_flag("--csv", csv, "Write a CSV header and one line per run on stdout");
  jsonFlag->excludes(csvFlag);
  app.add_flag("-q,--quiet", quiet, "No progress on stderr");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {ParseOutcome::Help, {}, app.help()};
  } catch (const CLI::CallForVersion& version) {
    return {ParseOutcome::Help, {}, version.what() + std::string("\n")};
  } catch (const CLI::ParseError& error) {
    return invalid(std::string("vorlandine-cli: ") + error.what());
  }

  ParseResult result;
  Options& options = result.options;
  if (runsText == "auto") {
    options.plan = RunPlan::Adaptive;
    options.warmup = 1;
  } else if (auto error = readWholeNumber("--runs", runsText, kRuns, options.runs)) {
    return invalid("vorlandine-cli: " + *error);
  }
  if (!durationText.empty() || app.count("--duration") > 0) {
    options.plan = RunPlan::Sustained;
    if (auto error = readDuration(durationText, options.durationSeconds)) return invalid("vorlandine-cli: " + *error);
  }
  if (!warmupText.empty() || app.count("--warmup") > 0) {
    if (auto error = readWholeNumber("--warmup", warmupText, kWarmup, options.warmup)) {
      return invalid("vorlandine-cli: " + *error);
    }
  }
  if (threadsText == "all") {
    options.allProcessors = true;
  } else if (!threadsText.empty() || app.count("--threads") > 0) {
    if (auto error = readWholeNumber("--threads", threadsText, kThreads, options.threads)) {
      return invalid("vorlandine-cli: " + *error + " (or all)");
    }
  }
  options.format = json ? OutputFormat::Json : csv ? OutputFormat::Csv : OutputFormat::Text;
  options.quiet = quiet;
  return result;
}
