#include <gtest/gtest.h>

#include <string>

#include "app/version.h"
#include "cli/options.h"
#include "tests/cli/command_line.h"

namespace {

ParseResult parse(const std::string& text) {
  const CommandLine commandLine(text);
  return parseOptions(commandLine.argc(), commandLine.argv());
}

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
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << c.commandLine << ": " << result.text;
    EXPECT_EQ(result.options.runs, c.runs) << c.commandLine;
    EXPECT_EQ(result.options.threads, c.threads) << c.commandLine;
    EXPECT_EQ(result.options.allProcessors, c.allProcessors) << c.commandLine;
    EXPECT_EQ(result.options.format, c.format) << c.commandLine;
    EXPECT_EQ(result.options.quiet, c.quiet) << c.commandLine;
  }
}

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

TEST(Options, HelpShowsExamplesAndVersionItsLine) {
  const ParseResult help = parse("--help");
  EXPECT_EQ(help.outcome, ParseOutcome::Help);
  for (const char* part : {"--runs", "--threads", "--json", "--csv", "--quiet", "--version", "Examples:",
                           "vorlandine-cli --runs 5 --json"}) {
    EXPECT_NE(help.text.find(part), std::string::npos) << part;
  }
  const ParseResult version = parse("--version");
  EXPECT_EQ(version.outcome, ParseOutcome::Help);
  EXPECT_EQ(version.text, "vorlandine-cli " + std::string(kVorlandineVersion) + "\n");
}

}  // namespace
