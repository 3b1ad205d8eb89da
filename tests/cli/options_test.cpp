/*
 * Tests parseOptions on command lines built from single strings. It covers good lines and the
 * options they set, the run plans that --runs, --warmup and --duration choose, and the outcome and
 * text for bad input. Every error is expected as one line starting with the program's prefix and
 * naming the option at fault, whether the message is the parser's own or one the CLI11 library
 * produces. The --help and --version texts come back with the Help outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/options.h"
#include "tests/cli/command_line.h"

namespace {

// Hands the words of text to parseOptions as argc and argv, so each case can be written as one
// string.
ParseResult parse(const std::string& text) {
  const CommandLine commandLine(text);
  return parseOptions(commandLine.argc(), commandLine.argv());
}

// An empty line gives 1 run, threads 0, text output and not quiet; "--threads all" sets
// allProcessors and leaves threads at 0; "--runs=5" and the short "-q" are accepted too.
TEST(Options, GoodCommandLines) {
  const struct {
    const char* commandLine;
    int runs;
    int threads;
    bool allProcessors;
    OutputFormat format;
    bool quiet;
  } cases[] = {
      {"", 1, 0, false, OutputFormat::Text, false},
      {"--runs 1", 1, 0, false, OutputFormat::Text, false},
      {"--runs 1000", 1000, 0, false, OutputFormat::Text, false},
      {"--runs=5 --json", 5, 0, false, OutputFormat::Json, false},
      {"--threads 1", 1, 1, false, OutputFormat::Text, false},
      {"--threads 1024 --csv", 1, 1024, false, OutputFormat::Csv, false},
      {"--threads all --csv", 1, 0, true, OutputFormat::Csv, false},
      {"--quiet --runs 3 --threads 2", 3, 2, false, OutputFormat::Text, true},
      {"-q", 1, 0, false, OutputFormat::Text, true},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.commandLine);
    // Asserts so that a line that fails to parse stops before its options are read, and shows the
    // parser's message.
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << c.commandLine << ": " << result.text;
    EXPECT_EQ(result.options.runs, c.runs) << c.commandLine;
    EXPECT_EQ(result.options.threads, c.threads) << c.commandLine;
    EXPECT_EQ(result.options.allProcessors, c.allProcessors) << c.commandLine;
    EXPECT_EQ(result.options.format, c.format) << c.commandLine;
    EXPECT_EQ(result.options.quiet, c.quiet) << c.commandLine;
  }
}

// An out-of-range whole number is echoed bare, even one beyond 32 bits such as 99999999999;
// anything that is not a whole number (a negative, a decimal, an exponent, a word, or "ALL" in
// capitals) is echoed in quotes.
TEST(Options, BadCommandLinesGiveOneLineNamingTheOption) {
  const struct {
    const char* commandLine;
    const char* message;
  } cases[] = {
      {"--runs 0", "vorlandine-cli: --runs: 0 is out of range 1 to 1000"},
      {"--runs 1001", "vorlandine-cli: --runs: 1001 is out of range 1 to 1000"},
      {"--runs 99999999999", "vorlandine-cli: --runs: 99999999999 is out of range 1 to 1000"},
      {"--runs -1", "vorlandine-cli: --runs: \"-1\" is not a whole number from 1 to 1000"},
      {"--runs 2.5", "vorlandine-cli: --runs: \"2.5\" is not a whole number from 1 to 1000"},
      {"--runs 1e2", "vorlandine-cli: --runs: \"1e2\" is not a whole number from 1 to 1000"},
      {"--runs five", "vorlandine-cli: --runs: \"five\" is not a whole number from 1 to 1000"},
      {"--threads 0", "vorlandine-cli: --threads: 0 is out of range 1 to 1024 (or all)"},
      {"--threads 1025", "vorlandine-cli: --threads: 1025 is out of range 1 to 1024 (or all)"},
      {"--threads ALL", "vorlandine-cli: --threads: \"ALL\" is not a whole number from 1 to 1024 (or all)"},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.commandLine);
    EXPECT_EQ(result.outcome, ParseOutcome::Invalid) << c.commandLine;
    EXPECT_EQ(result.text, c.message) << c.commandLine;
  }
}

// CLI11 words these itself; the line must still be one line that names
// what was wrong.
TEST(Options, ErrorsCliElevenFindsAreOneLineNamingTheOption) {
  // Covers an option with no value, --json and --csv together (the later one named), an unknown
  // option, a stray word and a repeated --runs.
  const struct {
    const char* commandLine;
    const char* named;
  } cases[] = {
      {"--runs", "--runs"},       {"--threads", "--threads"},       {"--json --csv", "--csv"},
      {"--csv --json", "--json"}, {"--fast", "--fast"},             {"extra", "extra"},
      {"--runs 2 --runs 3", "--runs"},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.commandLine);
    EXPECT_EQ(result.outcome, ParseOutcome::Invalid) << c.commandLine;
    EXPECT_EQ(result.text.rfind("vorlandine-cli: ", 0), 0u) << result.text;
    EXPECT_NE(result.text.find(c.named), std::string::npos) << result.text;
    EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
  }
}

// With no --warmup, a fixed count warms up 0 times and "--runs auto" once; --duration makes the
// plan Sustained and takes s, m, h or no suffix for seconds, so 24h and 1440m both give the
// 86400-second limit.
TEST(Options, RunPlansWarmUpAndDuration) {
  const struct {
    const char* commandLine;
    RunPlan plan;
    int runs;
    int durationSeconds;
    int warmup;
  } cases[] = {
      {"--runs 5", RunPlan::Fixed, 5, 0, 0},
      {"--runs 5 --warmup 2", RunPlan::Fixed, 5, 0, 2},
      {"--runs auto", RunPlan::Adaptive, 1, 0, 1},
      {"--runs auto --warmup 0", RunPlan::Adaptive, 1, 0, 0},
      {"--warmup 100", RunPlan::Fixed, 1, 0, 100},
      {"--duration 90s", RunPlan::Sustained, 1, 90, 0},
      {"--duration 10m --threads all", RunPlan::Sustained, 1, 600, 0},
      {"--duration 1h --warmup 1", RunPlan::Sustained, 1, 3600, 1},
      {"--duration 45", RunPlan::Sustained, 1, 45, 0},
      {"--duration 24h", RunPlan::Sustained, 1, 86'400, 0},
      {"--duration 1440m", RunPlan::Sustained, 1, 86'400, 0},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.commandLine);
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << c.commandLine << ": " << result.text;
    EXPECT_EQ(result.options.plan, c.plan) << c.commandLine;
    EXPECT_EQ(result.options.runs, c.runs) << c.commandLine;
    EXPECT_EQ(result.options.durationSeconds, c.durationSeconds) << c.commandLine;
    EXPECT_EQ(result.options.warmup, c.warmup) << c.commandLine;
  }
}

// Only lower-case "auto" is accepted; warm-ups run from 0 to 100 and durations from 1s to 24h,
// with out-of-range values echoed as typed, and fractions, unknown units, a missing number or a
// negative quoted.
TEST(Options, BadPlansGiveOneLineNamingTheOption) {
  const struct {
    const char* commandLine;
    const char* message;
  } cases[] = {
      {"--runs AUTO", "vorlandine-cli: --runs: \"AUTO\" is not a whole number from 1 to 1000"},
      {"--warmup 101", "vorlandine-cli: --warmup: 101 is out of range 0 to 100"},
      {"--warmup -1", "vorlandine-cli: --warmup: \"-1\" is not a whole number from 0 to 100"},
      {"--duration 0s", "vorlandine-cli: --duration: 0s is out of range 1s to 24h"},
      {"--duration 25h", "vorlandine-cli: --duration: 25h is out of range 1s to 24h"},
      {"--duration 1441m", "vorlandine-cli: --duration: 1441m is out of range 1s to 24h"},
      {"--duration 99999999999999999999h", "vorlandine-cli: --duration: 99999999999999999999h is out of range 1s to 24h"},
      {"--duration 1.5h", "vorlandine-cli: --duration: \"1.5h\" is not a time such as 90s, 10m or 1h"},
      {"--duration 10x", "vorlandine-cli: --duration: \"10x\" is not a time such as 90s, 10m or 1h"},
      {"--duration m", "vorlandine-cli: --duration: \"m\" is not a time such as 90s, 10m or 1h"},
      {"--duration -5m", "vorlandine-cli: --duration: \"-5m\" is not a time such as 90s, 10m or 1h"},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.commandLine);
    EXPECT_EQ(result.outcome, ParseOutcome::Invalid) << c.commandLine;
    EXPECT_EQ(result.text, c.message) << c.commandLine;
  }
  // Sustained runs end by the clock, not by a count.
  for (const char* commandLine : {"--duration 1m --runs 5", "--runs auto --duration 1m"}) {
    // Both orders of --duration with --runs, a number or auto, are rejected in one line naming
    // both options.
    const ParseResult result = parse(commandLine);
    EXPECT_EQ(result.outcome, ParseOutcome::Invalid) << commandLine;
    EXPECT_NE(result.text.find("--duration"), std::string::npos) << result.text;
    EXPECT_NE(result.text.find("--runs"), std::string::npos) << result.text;
    EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
  }
}

// The help text must name every option, the "N|auto" form of --runs and an example line; --version
// also gives the Help outcome, with exactly one line of text ending in a newline.
TEST(Options, HelpShowsExamplesAndVersionItsLine) {
  const ParseResult help = parse("--help");
  EXPECT_EQ(help.outcome, ParseOutcome::Help);
  for (const char* part : {"--runs", "--threads", "--json", "--csv", "--quiet", "--version", "--warmup", "--duration",
                           "N|auto", "Examples:", "vorlandine-cli --runs 5 --json"}) {
    EXPECT_NE(help.text.find(part), std::string::npos) << part;
  }
  const ParseResult version = parse("--version");
  EXPECT_EQ(version.outcome, ParseOutcome::Help);
  EXPECT_EQ(version.text, "vorlandine-cli 1.0.0\n");
}

}  // namespace
