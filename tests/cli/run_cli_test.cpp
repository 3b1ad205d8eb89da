#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "cli/run_cli.h"
#include "tests/cli/command_line.h"
#include "tests/cli/fake_platform.h"
#include "tests/cli/stand_in_kernel.h"

namespace {

using nlohmann::json;

using fake::Outcome;
using fake::run;
using fake::secondsFor;

// The whole program with a stand-in kernel on a fake platform of two
// processors, a terminal and an environment of the test's choosing.
Outcome run(const std::string& text, const Kernel& kernel, const Terminal& terminal = {},
            const std::map<std::string, std::string>& environment = {}) {
  fake::Platform platform;
  platform.terminal = terminal;
  platform.environment = environment;
  return run(text, fake::onClock(platform, kernel), platform);
}

// Splits on newlines; the final newline does not produce an empty last entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// Indexes 102, 100 and 98, over and over: a median of 100, 2 % apart.
Kernel threeRuns() {
  return stand_in::kernel([](int call) {
    constexpr double seconds[] = {4.9, 5.0, 5.1};
    // Call n takes the n % 3 duration, so three runs give indexes 102, 100 and 98 in that order.
    return stand_in::Call{seconds[call % 3], 1'000'000};
  });
}

TEST(RunCli, JsonReadsBackWithEveryFieldAndTheRank) {
  // The processor count is taken from NUMBER_OF_PROCESSORS as text, so "2.5" passes through
  // unchanged.
  const Outcome outcome = run("--runs 3 --json", threeRuns(), {}, {{"NUMBER_OF_PROCESSORS", "2.5"}});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const json report = json::parse(outcome.out);

  EXPECT_EQ(report.at("schema_version"), kResultSchemaVersion);
  EXPECT_EQ(report.at("program").at("version"), kVorlandineVersion);
  const json& machine = report.at("machine");
  for (const char* field : {"processor_model", "operating_system", "compiler"}) {
    EXPECT_TRUE(machine.at(field).is_string()) << field;
    EXPECT_FALSE(machine.at(field).get<std::string>().empty()) << field;
  }
  EXPECT_TRUE(machine.at("online_processors").is_number_integer());
  EXPECT_EQ(machine.at("number_of_processors"), "2.5");
  EXPECT_EQ(report.at("settings").at("runs"), 3);
  // Without --threads, settings.threads is null and there is no top-level threads object.
  EXPECT_TRUE(report.at("settings").at("threads").is_null());
  EXPECT_FALSE(report.contains("threads"));

  const json& runs = report.at("runs");
  ASSERT_EQ(runs.size(), 3u);
  const int indexes[] = {102, 100, 98};
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(runs[run].at("run"), run + 1);
    EXPECT_TRUE(runs[run].at("seconds").is_number_float());
    EXPECT_EQ(runs[run].at("index"), indexes[run]);
    EXPECT_EQ(runs[run].at("primes"), 1'000'000);
  }
  // 100 times the processor count 2.5 gives 250.
  EXPECT_EQ(runs[1].at("theoretical_index"), 250);

  const json& summary = report.at("summary");
  EXPECT_EQ(summary.at("index"), 100);
  EXPECT_EQ(summary.at("theoretical_index"), 250);
  EXPECT_DOUBLE_EQ(summary.at("mean").get<double>(), 100);
  EXPECT_EQ(summary.at("minimum"), 98);
  EXPECT_EQ(summary.at("maximum"), 102);
  // {102, 100, 98} has mean 100 and squared deviations 4, 0 and 4; dividing their sum by n - 1 = 2
  // gives variance 4 and deviation 2, so the coefficient of variation is 2 / 100 = 2 %.
  EXPECT_DOUBLE_EQ(summary.at("standard_deviation").get<double>(), 2);
  EXPECT_DOUBLE_EQ(summary.at("coefficient_of_variation_percent").get<double>(), 2);
  EXPECT_EQ(summary.at("verdict"), "stable");

  // 134, 133, 114, 109 and 107 are above 100.
  const json& ranking = report.at("ranking");
  // Five rows score above 100, so the rank is 1 + 5 = 6.
  EXPECT_EQ(ranking.at("rank"), 6);
  const json& rows = ranking.at("rows");
  ASSERT_EQ(rows.size(), 20u);
  // Row 0 is this machine with its own index; the rows after it are the reference scores.
  EXPECT_EQ(rows[0].at("label"), "Este Procesador/this Processor");
  EXPECT_EQ(rows[0].at("score"), 100);
  EXPECT_EQ(rows[0].at("this_machine"), true);
  EXPECT_EQ(rows[1].at("label"), "iNTEL Core i5-8400 ~ 2.80 Ghz Win10 x64");
  EXPECT_EQ(rows[19].at("score"), 1);
  // From row 2 on, the reference scores fall strictly and none of them is this machine.
  for (std::size_t row = 2; row < rows.size(); ++row) {
    EXPECT_GT(rows[row - 1].at("score").get<int>(), rows[row].at("score").get<int>()) << row;
    EXPECT_EQ(rows[row].at("this_machine"), false);
  }
}

// The variable's bytes are the user's: whatever they are, the report is
// written whole and reads back as JSON.
TEST(RunCli, JsonOfAProcessorCountThatIsNoUtf8IsWrittenWhole) {
  const Outcome outcome = run("--runs 2 --json", threeRuns(), {}, {{"NUMBER_OF_PROCESSORS", "\xff"}});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  // The byte 0xff, which is not UTF-8, is written as U+FFFD, encoded as EF BF BD.
  EXPECT_EQ(json::parse(outcome.out).at("machine").at("number_of_processors"), "\xEF\xBF\xBD");
}

// As under taskset -c or a container's cpuset: --threads all, the pinning
// and the processor count follow the processors the program may run on, not
// those the system has online.
TEST(RunCli, ThreadsAllUsesTheProcessorsTheProgramMayRunOn) {
  fake::Platform platform;
  platform.machine.onlineProcessors = 4;
  // Four processors are online but the program may run only on processor 3, so --threads all uses
  // one thread and the count reported is 1.
  platform.processors = {3};
  const Outcome outcome = run("--threads all --json", fake::onClock(platform, stand_in::steady(5.0)), platform);
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("machine").at("online_processors"), 4);
  EXPECT_EQ(report.at("machine").at("usable_processors"), 1);
  EXPECT_EQ(report.at("machine").at("number_of_processors"), "1");
  EXPECT_EQ(report.at("settings").at("threads"), 1);
  EXPECT_EQ(report.at("runs").at(0).at("threads").size(), 1u);
  EXPECT_EQ(report.at("threads").at("pinned"), true);
}

// Two runs of indexes 101 and 100: a median of 100.5, reported as 100. The
// theoretical index is that reported index times the processor count, not a
// median of the runs' own theoretical indexes (202 and 200 would give 201).
TEST(RunCli, TheTheoreticalIndexFollowsTheReportedIndex) {
  // Even calls take 4.95 seconds and odd calls 5.0, which gives indexes 101 and 100.
  const Kernel alternating = stand_in::kernel([](int call) {
    return stand_in::Call{call % 2 == 0 ? 4.95 : 5.0, 1'000'000};
  });
  const Outcome outcome = run("--runs 2 --json", alternating, {}, {{"NUMBER_OF_PROCESSORS", "2"}});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("summary").at("median"), 100.5);
  EXPECT_EQ(report.at("summary").at("index"), 100);
  // The reported 100 times the count 2 gives 200, not the 201 that the median of 202 and 200 would
  // give.
  EXPECT_EQ(report.at("summary").at("theoretical_index"), 200);
}

TEST(RunCli, ThreadsAreReportedBesideTheirTheoreticalIndex) {
  const Outcome outcome = run("--threads 2 --json", stand_in::steady(5.0));
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("settings").at("threads"), 2);
  const json& run = report.at("runs").at(0);
  EXPECT_EQ(run.at("single_thread").at("index"), 100);
  // With two threads at index 100 each, the theoretical index is 100 × 2 = 200.
  EXPECT_EQ(run.at("theoretical_index"), 200);
  ASSERT_EQ(run.at("threads").size(), 2u);
  for (const json& thread : run.at("threads")) EXPECT_EQ(thread.at("index"), 100);
  // The threads' own index comes from the time of the whole measurement,
  // which the stand-in does not set; it is reported as measured.
  EXPECT_EQ(report.at("summary").at("index"), run.at("index"));
  EXPECT_TRUE(run.at("efficiency").is_number());
  EXPECT_EQ(report.at("threads").at("count"), 2);
  EXPECT_TRUE(report.at("threads").at("pinned").is_boolean());
  // The reference rows are single-thread scores: the single-thread index is
  // ranked.
  EXPECT_EQ(report.at("ranking").at("index"), 100);
  // The single-thread index of 100 gets the same rank, 6, as in the single-thread report.
  EXPECT_EQ(report.at("ranking").at("rank"), 6);
}

TEST(RunCli, CsvHasAHeaderAndALinePerRun) {
  Outcome outcome = run("--runs 3 --csv", threeRuns());
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  std::vector<std::string> text = lines(outcome.out);
  // A header, one line per run and a closing "#" summary line: 1 + 3 + 1 = 5.
  ASSERT_EQ(text.size(), 5u) << outcome.out;
  EXPECT_EQ(text[0], "run,seconds,index,theoretical_index,primes,modified_z_score,outlier,start_seconds");
  // Run 2 took 5 seconds and scored 100.
  EXPECT_EQ(text[2].rfind("2,5,100,", 0), 0u) << text[2];
  // The runs follow each other on the fake clock: 4.9 s, then 5 s.
  EXPECT_EQ(text[3].substr(text[3].rfind(',')), ",9.9000000000000004") << text[3];
  // Three runs are too few for an interval, so median_ci95 is none.
  EXPECT_EQ(text[4], "# index=100 median=100 median_ci95=none outliers=0 runs=3 stopped_by=all_runs");

  outcome = run("--threads 3 --csv", stand_in::steady(5.0));
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  text = lines(outcome.out);
  ASSERT_EQ(text.size(), 2u) << outcome.out;
  // With threads, the header gains the single-thread, efficiency, thread and pinning columns; one
  // run gives two lines.
  EXPECT_EQ(text[0],
            "run,seconds,index,theoretical_index,primes,single_thread_seconds,single_thread_index,efficiency,threads,"
            "pinned,modified_z_score,outlier,start_seconds");
  EXPECT_NE(text[1].find(",1000000,5,100,"), std::string::npos) << text[1];
}

// Seven runs, one far off. With seven runs the interval's rank is 1: the
// lowest and the highest index bound the median, the outlier included; the
// outlier is named and counted, never dropped.
TEST(RunCli, EveryReportGivesTheMedianIntervalAndTheOutliers) {
  // secondsFor gives the duration that yields each index; run 7, at 50, is the outlier.
  const int indexes[] = {100, 101, 99, 100, 102, 98, 50};
  const auto sevenRuns = [&] {
    return stand_in::kernel([&](int call) { return stand_in::Call{secondsFor(indexes[call % 7]), 1'000'000}; });
  };
  const std::string text = run("--runs 7", sevenRuns()).out;
  EXPECT_NE(text.find("\nIndex 100 (95 % CI 50..102)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nOutliers: 1 of 7 runs (run 7), kept in every figure\n"), std::string::npos) << text;
  // 650 / 7 = 92.857..., printed as 92.86.
  EXPECT_NE(text.find("Median 100.0, mean 92.86, minimum 50, maximum 102\n"), std::string::npos) << text;

  const json report = json::parse(run("--runs 7 --json", sevenRuns()).out);
  EXPECT_EQ(report.at("summary").at("median_ci95"), json::array({50, 102}));
  // With seven runs, the interval from the lowest to the highest index misses the median only when
  // all runs fall on one side: 1 - 2 / 2^7 = 126 / 128 = 0.984375.
  EXPECT_DOUBLE_EQ(report.at("summary").at("median_ci95_coverage").get<double>(), 0.984375);
  EXPECT_EQ(report.at("summary").at("outliers"), 1);
  EXPECT_EQ(report.at("runs").at(6).at("outlier"), true);
  EXPECT_EQ(report.at("runs").at(5).at("outlier"), false);
  // The deviations from the median 100 are 0, 1, 1, 0, 2, 2 and 50, whose median is 1, so run 7
  // scores 0.6745 × (50 - 100) / 1.
  EXPECT_NEAR(report.at("runs").at(6).at("modified_z_score").get<double>(), 0.6745 * -50, 1e-9);

  const std::vector<std::string> csv = lines(run("--runs 7 --csv", sevenRuns()).out);
  EXPECT_EQ(csv.back(), "# index=100 median=100 median_ci95=50..102 outliers=1 runs=7 stopped_by=all_runs");
  // csv[0] is the header, so csv[7] is run 7.
  EXPECT_NE(csv[7].find(",true,"), std::string::npos) << csv[7];

  // Five runs are too few for 95 %: the reports say so rather than
  // give a narrower interval.
  const std::string five = run("--runs 5", sevenRuns()).out;
  EXPECT_NE(five.find("\nIndex 100 (no 95 % CI: 6 runs or more give one)\n"), std::string::npos) << five;
  EXPECT_TRUE(json::parse(run("--runs 5 --json", sevenRuns()).out).at("summary").at("median_ci95").is_null());
}

// A run that counts wrong, or leaves a wrong table, ends the program with
// one line on stderr and no score in any format.
TEST(RunCli, WrongWorkGivesExitThreeAndNoScore) {
  // Every call reports one prime too few.
  const Kernel countsOneShort = stand_in::kernel([](int) { return stand_in::Call{5.0, 999'999}; });
  const Kernel secondRunWrong =
      stand_in::kernel([](int call) { return stand_in::Call{5.0, call == 1 ? 1'000'001 : 1'000'000}; });
  // Right on the calling thread, wrong on the threads.
  const auto threadsWrong = [] {
    // Call 0 is the single-thread measurement on the calling thread and counts right; the calls
    // that follow, one per thread, count one short.
    return stand_in::kernel([](int call) { return stand_in::Call{5.0, call == 0 ? 1'000'000 : 999'999}; });
  };
  const Kernel wrongTable = [](SecondsClock&, std::vector<std::int32_t>& P) {
    P = stand_in::phaseOneTable();
    // The kernel fills the table with the expected values, then changes one entry, so only the
    // table check can fail.
    P[546] = 3947;
    return KernelResult{5.0, 1'000'000};
  };
  const struct {
    const char* commandLine;
    const Kernel& kernel;
    const char* message;
  } cases[] = {
      {"", countsOneShort, "vorlandine-cli: run 1 of 1: counted 999999 primes instead of 1000000; no score\n"},
      {"--json", countsOneShort, "vorlandine-cli: run 1 of 1: counted 999999 primes instead of 1000000; no score\n"},
      {"--csv --runs 2", countsOneShort,
       "vorlandine-cli: run 1 of 2: counted 999999 primes instead of 1000000; no score\n"},
      {"--runs 3 --json", secondRunWrong,
       "vorlandine-cli: run 2 of 3: counted 1000001 primes instead of 1000000; no score\n"},
      {"--json", wrongTable, "vorlandine-cli: run 1 of 1: the prime table has 3947 at P(546) instead of 3943; no score\n"},
  };
  // Each case must end with exit 3, nothing on stdout and exactly the expected line on stderr.
  for (const auto& c : cases) {
    const Outcome outcome = run(c.commandLine, c.kernel);
    EXPECT_EQ(outcome.code, 3) << c.commandLine;
    EXPECT_EQ(outcome.out, "") << c.commandLine;
    EXPECT_EQ(outcome.err, c.message) << c.commandLine;
  }
  for (const char* format : {"--threads 2", "--threads 2 --json", "--threads 2 --csv"}) {
    const Outcome outcome = run(format, threadsWrong());
    EXPECT_EQ(outcome.code, 3) << format;
    EXPECT_EQ(outcome.out, "") << format;
    // The message for a thread names the thread after the run and still ends with the count; it
    // takes one line.
    EXPECT_EQ(outcome.err.rfind("vorlandine-cli: run 1 of 1: thread ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("counted 999999 primes instead of 1000000; no score\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(lines(outcome.err).size(), 1u) << outcome.err;
  }
}

TEST(RunCli, UsageErrorsWriteOneLineToStderrAndNothingToStdout) {
  // Set by the kernel, so the check at the end proves that neither usage errors nor --help measure
  // anything.
  bool measured = false;
  const Kernel noticed = [&measured](SecondsClock& clock, std::vector<std::int32_t>& P) {
    measured = true;
    return stand_in::steady(1.0)(clock, P);
  };
  for (const char* commandLine : {"--runs 0", "--threads 0", "--json --csv", "--fast", "--runs"}) {
    const Outcome outcome = run(commandLine, noticed);
    EXPECT_EQ(outcome.code, 2) << commandLine;
    EXPECT_EQ(outcome.out, "") << commandLine;
    // One line each, whatever the error: a bad range, conflicting formats, an unknown option or a
    // missing value.
    EXPECT_EQ(lines(outcome.err).size(), 1u) << outcome.err;
  }
  EXPECT_EQ(run("--runs 0", noticed).err, "vorlandine-cli: --runs: 0 is out of range 1 to 1000\n");
  const Outcome help = run("--help", noticed);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Examples:"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_FALSE(measured);
}

// A stream whose every write fails, as on a full disk.
class FullDevice : public std::streambuf {
 protected:
  // overflow returns eof and xsputn writes nothing, so every write to a stream on this buffer
  // fails.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(RunCli, AReportThatCannotBeWrittenIsExitOneWithOneLine) {
  for (const char* commandLine : {"", "--json", "--csv --runs 2", "--help", "--version"}) {
    const CommandLine arguments(commandLine);
    FullDevice full;
    std::ostream out(&full);
    fake::Platform platform;
    const ::Platform record = platform.record();
    ::Platform broken{record.counter,     record.environment, record.describeMachine, record.topology,
                      record.diagnostics, record.utcSeconds,  record.randomBits,      record.writeFile,
                      record.terminal,    out,                record.err,             record.interrupt};
    // Even --help and --version exit 1 when their output cannot be written.
    EXPECT_EQ(runCli(arguments.argc(), arguments.argv(), stand_in::steady(5.0), broken), 1) << commandLine;
    EXPECT_EQ(platform.err.str(), "vorlandine-cli: could not write the report on standard output\n") << commandLine;
  }
}

TEST(RunCli, TextOffATerminalIsPlainAsciiWithinEightyColumns) {
  for (const char* commandLine : {"", "--runs 3", "--threads 2", "--threads 2 --runs 3"}) {
    const Outcome outcome = run(commandLine, threeRuns());
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    for (const std::string& line : lines(outcome.out)) {
      // The last line names the saved file, whose path is as long as it is.
      if (line.rfind("Saved as ", 0) != 0) {
        EXPECT_LE(line.size(), 80u) << commandLine << ": " << line;
      }
      // Only printable ASCII: no escape sequences or multibyte characters off a terminal.
      for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << commandLine << ": " << line;
    }
  }
  const std::string text = run("", stand_in::steady(5.0), {}, {{"NUMBER_OF_PROCESSORS", "2"}}).out;
  EXPECT_NE(text.find("VORLANdine index: 100 > REAL (MonoThread)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Theoretical multithread index: 200 (Number_of_Processors: 2)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("T2: 5.000000 s\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Primes counted: 1000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Ranking: this machine is 6th of 20\n"), std::string::npos) << text;
  // The longest bar fills what the label and the score leave of 80 columns
  // but the last: a character there moves some terminals' cursor on.
  EXPECT_NE(text.find("  iNTEL Core i5-8400 ~ 2.80 Ghz Win10 x64: 134 " + std::string(32, '#') + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("           Este Procesador/this Processor: 100 " + std::string(24, '#') + "\n"),
            std::string::npos)
      << text;
  const std::string repeated = run("--runs 3", threeRuns()).out;
  EXPECT_NE(repeated.find("VORLANdine index: 100 > REAL (MonoThread), the median of 3 runs\n"), std::string::npos)
      << repeated;
  EXPECT_NE(repeated.find("Stable: runs vary 2.00 % (2 % or less).\n"), std::string::npos) << repeated;
}

TEST(RunCli, TextOnAColourUnicodeTerminalFillsItsWidthWithBlocks) {
  Terminal terminal;
  terminal.stdoutIsTerminal = true;
  terminal.unicode = true;
  terminal.colour = true;
  terminal.width = 120;
  const std::string text = run("", stand_in::steady(5.0), terminal).out;
  EXPECT_NE(text.find("\x1b[1;33m           Este Procesador/this Processor:\x1b[0m 100 \x1b[1;33m"), std::string::npos)
      << text;
  // 134 of 72 columns: 72 full blocks; 100 of 72 columns: 53 blocks and 6/8.
  std::string full;
  for (int cell = 0; cell < 72; ++cell) full += "\u2588";
  EXPECT_NE(text.find(": 134 \x1b[36m" + full + "\x1b[0m\n"), std::string::npos) << text;
  // Each block takes three bytes in UTF-8, so 53 blocks take 53 × 3 bytes, followed by the 6/8
  // block.
  EXPECT_NE(text.find("\x1b[1;33m" + full.substr(0, 53 * 3) + "\u258A\x1b[0m\n"), std::string::npos) << text;
}

TEST(RunCli, ProgressIsWrittenBeforeEachMeasurementAndOnlyToATerminal) {
  Terminal terminal;
  terminal.stderrIsTerminal = true;
  std::vector<std::string> seenAtCalls;
  fake::Platform platform;
  platform.terminal = terminal;
  const std::ostringstream& err = platform.err;
  // The kernel also runs on the measuring threads, so the recording of stderr is guarded.
  std::mutex seen;
  const Kernel watching = [&](SecondsClock& clock, std::vector<std::int32_t>& P) {
    {
      std::lock_guard lock(seen);
      const std::string text = err.str();
      // The text after the last carriage return is the progress line shown at the moment of this
      // call.
      seenAtCalls.push_back(text.substr(text.rfind('\r') + 1));
    }
    return stand_in::steady(5.0)(clock, P);
  };
  ASSERT_EQ(run("--runs 2 --threads 2", fake::onClock(platform, watching), platform).code, 0);
  const std::vector<std::string> expected{
      "run 1 of 2: single thread ...", "run 1 of 2: 2 threads ...", "run 1 of 2: 2 threads ...",
      "run 2 of 2: single thread ...", "run 2 of 2: 2 threads ...", "run 2 of 2: 2 threads ...",
  };
  // Progress lines are padded with spaces to cover longer earlier ones; the padding is trimmed
  // before comparing.
  for (std::string& line : seenAtCalls) line.erase(line.find_last_not_of(' ') + 1);
  EXPECT_EQ(seenAtCalls, expected);
  // Finished with a blank line and the cursor at its start.
  EXPECT_EQ(err.str().back(), '\r');
  // Between the last two carriage returns there are only spaces, so the progress is overwritten
  // with a blank line.
  EXPECT_EQ(err.str().find_first_not_of(' ', err.str().rfind('\r', err.str().size() - 2) + 1), err.str().size() - 1);

  // --quiet silences progress even on a terminal; when stderr is not a terminal, as by default,
  // nothing is written either.
  EXPECT_EQ(run("--runs 2 --quiet", stand_in::steady(5.0), terminal).err, "");
  EXPECT_EQ(run("--runs 2", stand_in::steady(5.0)).err, "");
}

}  // namespace
