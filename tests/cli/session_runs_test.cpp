// The runs of a session on the fake platform: the arithmetic against a clock
// of known times, the adaptive rule, warm-ups, the diagnostics around the
// runs, sustained runs with a kernel that miscounts, and Ctrl+C.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/session.h"
#include "tests/cli/fake_platform.h"

namespace {

using nlohmann::json;

using fake::Outcome;
using fake::secondsFor;

Outcome run(const std::string& text, fake::Platform& platform, std::function<stand_in::Call(fake::Call)> answer) {
  return fake::run(text, fake::kernel(platform, answer), platform);
}

stand_in::Call right(double seconds) { return {seconds, 1'000'000}; }

// Threads of known times on the fake clock: the threads' index is
// floor(500 x N / T), T being the longest thread's time, beside the
// single-thread index x N and their ratio.
TEST(SessionRuns, TheMultithreadIndexIsFiveHundredTimesNOverTheLongestTime) {
  const struct {
    std::vector<int> processors;
    std::vector<double> seconds;  // the single-thread kernel's, then each processor's
    std::int32_t index;
    std::int32_t theoretical;
  } cases[] = {
      {{0, 1}, {5.0, 4.0, 5.0}, 200, 200},          // 1,000 / 5
      {{0, 1, 2}, {5.0, 4.9, 4.0, 4.5}, 306, 300},  // 1,500 / 4.9 = 306.1
      {{4, 7}, {4.0, 8.0, 6.0}, 125, 250},          // 1,000 / 8: half the theoretical
  };
  for (const auto& c : cases) {
    fake::Platform platform;
    platform.processors = c.processors;
    const Outcome outcome = run("--threads all --json", platform, [&](fake::Call call) {
      if (call.processor < 0) return right(c.seconds[0]);
      const auto at = std::find(c.processors.begin(), c.processors.end(), call.processor);
      return right(c.seconds[1 + static_cast<std::size_t>(at - c.processors.begin())]);
    });
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    const json report = json::parse(outcome.out);
    const json& first = report.at("runs").at(0);
    EXPECT_DOUBLE_EQ(first.at("seconds").get<double>(), *std::max_element(c.seconds.begin() + 1, c.seconds.end()));
    EXPECT_EQ(first.at("index"), c.index);
    EXPECT_EQ(first.at("theoretical_index"), c.theoretical);
    EXPECT_DOUBLE_EQ(first.at("efficiency").get<double>(), static_cast<double>(c.index) / c.theoretical);
    EXPECT_EQ(report.at("threads").at("pinned"), true);
  }
}

TEST(AdaptiveStop, EachOfItsStops) {
  const std::vector<std::int32_t> steady(6, 346);
  const std::vector<std::int32_t> spread{340, 352, 340, 352, 340, 352};  // a CI of 340..352: 1.7 % each way
  const struct {
    const char* what;
    std::vector<std::int32_t> indexes;
    double timedSeconds;
    double longestRunSeconds;
    std::optional<StopReason> stop;
  } cases[] = {
      {"four runs are too few", {346, 346, 346, 346}, 6, 1.5, std::nullopt},
      {"five runs have no 95 % interval", {346, 346, 346, 346, 346}, 7.5, 1.5, std::nullopt},
      {"six steady runs are precise", steady, 9, 1.5, StopReason::Precise},
      {"within 1 % at both ends", {343, 346, 346, 346, 346, 349}, 9, 1.5, StopReason::Precise},
      {"a little over 1 % at one end", {342, 346, 346, 346, 346, 349}, 9, 1.5, std::nullopt},
      {"a wide spread goes on", spread, 9, 1.5, std::nullopt},
      {"120 s of runs", spread, 120, 20, StopReason::TimeLimit},
      {"just under 120 s", spread, 119.9, 20, std::nullopt},
      {"precise beats the time", steady, 150, 20, StopReason::Precise},
      {"30 runs", std::vector<std::int32_t>{340, 352, 340, 352, 340, 352, 340, 352, 340, 352, 340, 352, 340, 352, 340,
                                            352, 340, 352, 340, 352, 340, 352, 340, 352, 340, 352, 340, 352, 340, 352},
       45, 1.5, StopReason::RunLimit},
      {"a slow machine: two runs", {20, 20}, 50, 25, std::nullopt},
      {"a slow machine: three runs", {20, 20, 20}, 75, 25, StopReason::SlowMachine},
      {"a run of exactly 20 s is not slow", {25, 25, 25}, 60, 20, std::nullopt},
      {"a slow run after five", {346, 346, 346, 346, 346, 20}, 32.5, 25, StopReason::SlowMachine},
  };
  for (const auto& c : cases) EXPECT_EQ(adaptiveStop(c.indexes, c.timedSeconds, c.longestRunSeconds), c.stop) << c.what;
}

// The whole rule on the fake clock: one warm-up, then runs until a stop,
// named in every report.
TEST(SessionRuns, RunsAutoStopsByItselfAndSaysWhy) {
  const struct {
    const char* what;
    std::function<stand_in::Call(fake::Call)> answer;
    std::size_t runs;
    const char* stoppedBy;
    const char* line;
  } cases[] = {
      {"steady", [](fake::Call) { return right(secondsFor(346)); }, 6, "precise",
       "Stopped after 6 runs: the 95 % CI is within 1 % of the median\n"},
      {"noisy and quick", [](fake::Call c) { return right(secondsFor(c.run % 2 ? 900 : 1100)); }, 30, "run_limit",
       "Stopped after 30 runs, the most auto makes: the CI still wider than 1 %\n"},
      // 5.5 s and 4.5 s in turn: 120 s after 24 runs, the warm-up not counted.
      {"noisy and slow", [](fake::Call c) { return right(secondsFor(c.run % 2 ? 90 : 110)); }, 24, "time_limit",
       "Stopped after 24 runs: 120 s of runs, the CI still wider than 1 %\n"},
      {"slow", [](fake::Call) { return right(secondsFor(19)); }, 3, "slow_machine",
       "Stopped after 3 runs: a run took over 20 s, too slow a machine for more\n"},
  };
  for (const auto& c : cases) {
    fake::Platform platform;
    const Outcome outcome = run("--runs auto --json", platform, c.answer);
    ASSERT_EQ(outcome.code, 0) << c.what << ": " << outcome.err;
    const json report = json::parse(outcome.out);
    EXPECT_EQ(report.at("runs").size(), c.runs) << c.what;
    EXPECT_EQ(report.at("summary").at("stopped_by"), c.stoppedBy) << c.what;
    EXPECT_EQ(report.at("settings").at("runs"), "auto") << c.what;
    EXPECT_EQ(report.at("settings").at("warmup"), 1) << c.what;
    EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "run"), static_cast<long>(c.runs) + 1) << c.what;

    fake::Platform again;
    const std::string text = run("--runs auto", again, c.answer).out;
    EXPECT_NE(text.find(c.line), std::string::npos) << c.what << ":\n" << text;
  }
}

// Warm-ups are kernels like any other, checked but not scored; the probe
// begins before the first of them, samples after each run and ends after
// the last, and nothing of it comes within a run.
TEST(SessionRuns, WarmUpsAndTheProbeComeBetweenRunsOnly) {
  fake::Platform platform;
  const Outcome outcome = run("--warmup 2 --runs 2 --threads 2 --json", platform, [](fake::Call c) {
    return right(c.run <= 2 ? 9.0 : secondsFor(100));  // the warm-ups' time would spoil the index
  });
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const std::vector<std::string> expected{"begin",  "run",    "run", "run",    "thread", "thread",
                                          "sample", "run",    "thread", "thread", "sample", "end"};
  EXPECT_EQ(platform.log, expected);
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("settings").at("warmup"), 2);
  EXPECT_EQ(report.at("runs").at(0).at("single_thread").at("index"), 100);
  // The runs are timed from the first one's start, after the warm-ups.
  EXPECT_EQ(report.at("runs").at(0).at("start_seconds"), 0.0);

  fake::Platform wrong;
  const Outcome miscounted = run("--warmup 2", wrong, [](fake::Call c) {
    return stand_in::Call{5.0, c.run == 2 ? 999'999 : 1'000'000};
  });
  EXPECT_EQ(miscounted.code, 3);
  EXPECT_EQ(miscounted.out, "");
  EXPECT_EQ(miscounted.err, "vorlandine-cli: warm-up 2 of 2: counted 999999 primes instead of 1000000; no score\n");
  EXPECT_EQ(wrong.log.back(), "end") << "the probe is ended on the way out too";
}

TEST(SessionRuns, TheDiagnosticsGoIntoEveryReport) {
  fake::Platform platform;
  platform.diagnostics.hypervisor = true;
  platform.diagnostics.hypervisorVendor = "KVMKVMKVM";
  platform.diagnostics.otherProcessesPercent = 23.4;
  platform.diagnostics.effectiveMhz = 2894.6;
  const auto answer = [](fake::Call) { return right(secondsFor(100)); };
  const json report = json::parse(run("--json", platform, answer).out);
  const json& diagnostics = report.at("diagnostics");
  EXPECT_EQ(diagnostics.at("hypervisor"), true);
  EXPECT_EQ(diagnostics.at("hypervisor_vendor"), "KVMKVMKVM");
  EXPECT_DOUBLE_EQ(diagnostics.at("other_processes_percent").get<double>(), 23.4);
  EXPECT_TRUE(diagnostics.at("stolen_percent").is_null());
  const json& warnings = report.at("warnings");
  ASSERT_EQ(warnings.size(), 1u) << warnings;
  EXPECT_EQ(warnings[0].at("code"), "other_processes");
  const std::string warningText = warnings[0].at("text");

  fake::Platform again;
  again.diagnostics = platform.diagnostics;
  const std::string text = run("", again, answer).out;
  EXPECT_NE(text.find("Diagnostics: virtual machine (KVMKVMKVM), clock 2895 MHz\n"), std::string::npos) << text;
  EXPECT_NE(text.find("During the runs: other processes 23.4 % of a processor\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Warning: " + warningText + "\n"), std::string::npos) << text;
}

// Two minutes at index 100, then a slower third: the first and the last
// minute's medians and their ratio, and every run with its time.
TEST(SessionRuns, ASustainedRunReportsTheIndexOverTime) {
  fake::Platform platform;
  const auto answer = [&platform](fake::Call) {
    const bool late = platform.clock.counterValue() >= 120'000'000'000;
    return right(late ? secondsFor(80) : secondsFor(100));
  };
  const Outcome outcome = run("--duration 3m --json", platform, answer);
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const json report = json::parse(outcome.out);
  EXPECT_TRUE(report.at("settings").at("runs").is_null());
  EXPECT_EQ(report.at("settings").at("duration_seconds"), 180);
  const json& runs = report.at("runs");
  // 25 runs of 4.975 s make 124.4 s; then runs of 6.21 s until 180 s have
  // passed: 9 more, the last ending at 180.3 s.
  ASSERT_EQ(runs.size(), 34u);
  EXPECT_NEAR(runs[24].at("start_seconds").get<double>(), 24 * secondsFor(100), 1e-6);
  EXPECT_EQ(runs[24].at("index"), 100);
  EXPECT_EQ(runs[25].at("index"), 80);
  const json& sustained = report.at("sustained");
  EXPECT_NEAR(sustained.at("elapsed_seconds").get<double>(), 25 * secondsFor(100) + 9 * secondsFor(80), 1e-6);
  EXPECT_EQ(sustained.at("first_minute_median"), 100.0);
  EXPECT_EQ(sustained.at("last_minute_median"), 80.0);
  EXPECT_DOUBLE_EQ(sustained.at("throttling_ratio").get<double>(), 0.8);
  EXPECT_EQ(sustained.at("interrupted"), false);
  EXPECT_EQ(report.at("summary").at("stopped_by"), "time_up");
  EXPECT_EQ(report.at("work_check").at("runs_made"), 34);
  EXPECT_EQ(report.at("work_check").at("wrong_runs"), 0);

  fake::Platform again;
  again.terminal.stdoutIsTerminal = true;
  again.terminal.width = 40;
  const std::string text = run("--duration 3m", again, [&again](fake::Call) {
    return right(again.clock.counterValue() >= 120'000'000'000 ? secondsFor(80) : secondsFor(100));
  }).out;
  EXPECT_NE(text.find("Sustained: 34 runs back to back in 03:00 (03:00 asked)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Index over time: first minute 100.0, last minute 80.0, ratio 0.800\n"
                      "The last minute was 20.0 % slower than the first: throttling, or other load\n"),
            std::string::npos)
      << text;
  // 34 runs in the 32 cells that 40 columns leave beside "80" and "100":
  // 24 cells of the first 25 runs, 8 of the last 9.
  EXPECT_NE(text.find("\n80 " + std::string(24, '#') + std::string(8, '_') + " 100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Work check: every kernel of all 34 runs counted right\n"), std::string::npos) << text;
}

// A kernel that miscounts on one thread, in some runs: the thread and its
// processor are named with the first time and the count, the other threads
// and the runs go on, the right runs are reported, and the exit code is 3.
TEST(SessionRuns, AThreadThatMiscountsIsNamedAndTheOthersGoOn) {
  fake::Platform platform;
  platform.processors = {3, 5, 6};
  const auto answer = [](fake::Call c) {
    const bool wrong = c.processor == 5 && (c.run == 4 || c.run == 7);
    return stand_in::Call{secondsFor(100), wrong ? 999'999 : 1'000'000};
  };
  const Outcome outcome = run("--duration 1m --threads 2 --json", platform, answer);
  EXPECT_EQ(outcome.code, 3);
  // Each run is two kernels of 4.975 s: the 7th starts at 59.7 s and is
  // the last; the 4th starts at 29.85 s.
  EXPECT_EQ(outcome.err,
            "vorlandine-cli: thread 2 on processor 5: counted 999999 primes instead of 1000000 at 00:29, "
            "2 of 7 runs wrong\n");
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("runs").size(), 5u);
  const json& check = report.at("work_check");
  EXPECT_EQ(check.at("runs_made"), 7);
  EXPECT_EQ(check.at("wrong_runs"), 2);
  ASSERT_EQ(check.at("faults").size(), 1u);
  EXPECT_EQ(check.at("faults")[0].at("thread"), 2);
  EXPECT_EQ(check.at("faults")[0].at("processor"), 5);
  EXPECT_EQ(check.at("faults")[0].at("wrong_runs"), 2);
  EXPECT_NEAR(check.at("faults")[0].at("first_at_seconds").get<double>(), 3 * 2 * secondsFor(100), 1e-6);
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "thread"), 14) << "both threads ran every run";

  fake::Platform again;
  again.processors = {3, 5, 6};
  const std::string text = run("--duration 1m --threads 2", again, answer).out;
  EXPECT_NE(text.find("Primes counted: 1000000 by every thread in every run scored\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Work check: thread 2 on processor 5: counted 999999 primes instead of 1000000 at 00:29, "
                      "2 of 7 runs wrong\n"),
            std::string::npos)
      << text;
}

// Ctrl+C in a sustained run: the run in flight ends, what was measured is
// reported and marked, and the exit code is 130.
TEST(SessionRuns, CtrlCEndsASustainedRunWithItsReport) {
  fake::Platform platform;
  bool deferredWhileRunning = false;
  const auto answer = [&platform, &deferredWhileRunning](fake::Call c) {
    deferredWhileRunning = platform.interrupt.deferred;
    if (c.run == 3) platform.interrupt.requested = true;
    return right(secondsFor(100));
  };
  const Outcome outcome = run("--duration 10m --json", platform, answer);
  EXPECT_EQ(outcome.code, 130);
  EXPECT_TRUE(deferredWhileRunning);
  EXPECT_FALSE(platform.interrupt.deferred) << "a Ctrl+C while the report is written ends the program at once";
  const json report = json::parse(outcome.out);
  EXPECT_EQ(report.at("runs").size(), 3u);
  EXPECT_EQ(report.at("sustained").at("interrupted"), true);
  EXPECT_EQ(report.at("summary").at("stopped_by"), "interrupted");

  fake::Platform again;
  const std::string text = run("--duration 10m", again, [&again](fake::Call c) {
    if (c.run == 3) again.interrupt.requested = true;
    return right(secondsFor(100));
  }).out;
  EXPECT_NE(text.find("Interrupted by Ctrl+C: 3 runs in 00:14 of the 10:00 asked\n"), std::string::npos) << text;

  // Without --duration the program does not defer Ctrl+C: the handler ends
  // it at once.
  fake::Platform fixed;
  bool deferred = true;
  run("--runs 2", fixed, [&](fake::Call) {
    deferred = fixed.interrupt.deferred;
    return right(5.0);
  });
  EXPECT_FALSE(deferred);
}

}  // namespace
