/*
 * Tests the diagnostics probe and the pieces beneath it: the /proc/stat parser, the capped
 * system-file reader, the cleanup of the hypervisor vendor, the warnings with their thresholds,
 * and the JSON writer. The probe tests build it with makeDiagnosticsProbe() from fake sources,
 * call begin(), sampleClock() and end() in that order, and point the Linux readers at copies of
 * fixture /proc and /sys trees in a temporary folder. The last test runs the real probe on the
 * build machine and checks only what its platform guards expect.
 */
#include "cli/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/cpuid_hypervisor.h"
#include "cli/diagnostics_json.h"
#include "cli/diagnostics_probe.h"
#include "cli/linux_readings.h"
#include "cli/processor_time.h"
#include "cli/system_files.h"

namespace {

namespace fs = std::filesystem;

// The fixtures' folder is set at compile time; each fixture is a subfolder named after its case.
const fs::path kFixtures = VORLANDINE_DIAGNOSTICS_FIXTURES;

// A folder of its own under the system's temporary folder, removed with
// everything in it when the test ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    // A random number in the name keeps separate runs from sharing a folder; create_directories
    // throws if the folder cannot be made, failing the test.
    path_ = fs::temp_directory_path() / ("vorlandine-diagnostics-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Hands out the given values one per call, then repeats the last.
template <typename Value>
std::function<Value()> inTurn(std::vector<Value> values) {
  // The queue sits behind a shared_ptr, so every copy of the returned function draws from the same
  // values: with {100, 110} the first call gives 100 and every later call 110.
  auto left = std::make_shared<std::deque<Value>>(values.begin(), values.end());
  return [left] {
    const Value value = left->front();
    if (left->size() > 1) left->pop_front();
    return value;
  };
}

// Ten seconds of wall time between begin() and end(), 9.7 of them this
// process's own, three clock samples whose median is 3000 MHz, and a KVM
// guest's CPUID; the files come from `root`, at 100 ticks a second.
ProbeSources fakeSources(const fs::path& root) {
  // begin() and end() read the wall clock as 100 and 110 and the process time as 1.0 and 10.7;
  // three sampleClock() calls see 2900, 3100 and 3000.
  return {inTurn<double>({100.0, 110.0}),
          inTurn<std::optional<double>>({1.0, 10.7}),
          inTurn<std::optional<double>>({2900.0, 3100.0, 3000.0}),
          [] { return HypervisorId{true, "KVMKVMKVM"}; },
          [root] { return linuxCounters(root, 100); },
          [root] { return linuxPolicy(root); }};
}

std::vector<std::string> codes(const std::vector<DiagnosticWarning>& warnings) {
  std::vector<std::string> list;
  for (const DiagnosticWarning& warning : warnings) list.push_back(warning.code);
  return list;
}

void expectPercent(const std::optional<double>& actual, const std::optional<double>& expected, const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    // The tolerance absorbs floating-point rounding in percentages worked out from ticks and
    // seconds.
    EXPECT_NEAR(*actual, *expected, 1e-9) << what;
  }
}

// Each fixture is a system's /proc and /sys before the runs; the files
// under its after/ replace those before end().
TEST(DiagnosticsProbe, ReadsFixtureSystemsBeforeAndAfterTheRuns) {
  const struct {
    const char* name;
    std::optional<double> stolenPercent;
    std::optional<double> otherProcessesPercent;
    std::optional<std::string> scalingDriver;
    std::optional<std::string> governor;
    std::optional<bool> boost;
    std::optional<bool> onBattery;
    std::optional<std::int64_t> throttleEvents;
    std::vector<std::string> warnings;
  } cases[] = {
      // 40 steal ticks = 0.4 s of 10 s; 1,200 busy ticks (the guest column's
      // 500 inside them) = 12 s, minus this process's 9.7 s.
      {"kvm_guest", 4.0, 23.0, {}, {}, {}, {}, {}, {"steal", "other_processes"}},
      // Nothing but this process ran: its own time is not below zero others.
      // The lowest policy is policy2, not policy10; hyperthreads and the
      // package's processors repeat counts that rose 14 -> 20; the mouse's
      // battery is not the machine's.
      {"laptop_on_battery", 0.0, 0.0, "acpi-cpufreq", "powersave", true, true, 6,
       {"power_saving", "on_battery", "throttled"}},
      // Powersave is intel_pstate's normal mode; the USB charger is online.
      {"plugged_in_intel_pstate", {}, {}, "intel_pstate", "powersave", false, false, {}, {}},
      // Truncated and garbled counters, a value padded with other bytes, a
      // boost of "yes", negative and overflowing counts, a supply's type of
      // NULs.
      {"malformed", {}, {}, {}, "schedutil", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so the after/ files of one fixture never reach the next.
    const TemporaryFolder root;
    fs::copy(kFixtures / c.name, root.path(), fs::copy_options::recursive);
    const auto probe = makeDiagnosticsProbe(fakeSources(root.path()));
    probe->begin();
    for (int run = 0; run < 3; ++run) probe->sampleClock();
    // Overwriting the files with after/ between begin() and end() gives end() the readings of a
    // system after its runs.
    if (fs::exists(kFixtures / c.name / "after")) {
      fs::copy(kFixtures / c.name / "after", root.path(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    const Diagnostics d = probe->end();

    EXPECT_EQ(d.hypervisor, true);
    EXPECT_EQ(d.hypervisorVendor, "KVMKVMKVM");
    expectPercent(d.stolenPercent, c.stolenPercent, "stolen");
    expectPercent(d.otherProcessesPercent, c.otherProcessesPercent, "other processes");
    EXPECT_EQ(d.scalingDriver, c.scalingDriver);
    EXPECT_EQ(d.governor, c.governor);
    EXPECT_EQ(d.powerPlan, std::nullopt);
    EXPECT_EQ(d.boost, c.boost);
    EXPECT_EQ(d.onBattery, c.onBattery);
    // The median of the three samples is 3000 whatever the fixture.
    EXPECT_EQ(d.effectiveMhz, 3000.0);
    EXPECT_EQ(d.throttleEvents, c.throttleEvents);
    EXPECT_EQ(codes(diagnosticWarnings(d)), c.warnings);
  }
}

TEST(DiagnosticsProbe, ASystemThatPublishesNothingLeavesEveryFigureEmpty) {
  const TemporaryFolder root;
  const auto nothing = [] { return std::optional<double>(); };
  // No process time, no clock, no hypervisor and an empty folder for the Linux files: every
  // reading fails.
  const auto probe = makeDiagnosticsProbe({inTurn<double>({5.0, 6.0}), nothing, nothing, [] { return HypervisorId{}; },
                                           [&] { return linuxCounters(root.path(), 100); },
                                           [&] { return linuxPolicy(root.path()); }});
  probe->begin();
  probe->sampleClock();
  const Diagnostics d = probe->end();

  const nlohmann::ordered_json json = diagnosticsJson(d);
  // Eleven keys, one per figure, each present and written as null rather than left out.
  ASSERT_EQ(json.size(), 11u) << json;
  for (const auto& [key, value] : json.items()) EXPECT_TRUE(value.is_null()) << key;
  EXPECT_TRUE(diagnosticWarnings(d).empty());
}

TEST(DiagnosticsProbe, EndWithoutBeginMeasuresNoInterval) {
  const TemporaryFolder root;
  fs::copy(kFixtures / "kvm_guest", root.path(), fs::copy_options::recursive);
  // A probe that never saw begin() has no starting reading to subtract, so the interval figures
  // stay empty even with the files present.
  const Diagnostics d = makeDiagnosticsProbe(fakeSources(root.path()))->end();
  EXPECT_EQ(d.stolenPercent, std::nullopt);
  EXPECT_EQ(d.otherProcessesPercent, std::nullopt);
  EXPECT_EQ(d.effectiveMhz, std::nullopt);
}

TEST(DiagnosticsProcStat, ReadsOnlyAWholeAggregateLine) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> busy, idle, steal;
  } cases[] = {
      {"cpu  10 20 30 400 50 6 7 8 90 100\ncpu0 1 2 3 4 5 6 7 8 9 10\n", 73, 450, 8},
      {"cpu 1 2 3 4 5 6 7 8", 19, 9, 8},                      // eight columns, no line feed: an old kernel
      {"cpu  1 2 3 4 5 6 7\n", {}, {}, {}},                   // no steal column
      {"cpu  1 2 3 4 5 6 7 x\n", {}, {}, {}},
      {"cpu  1 2 3 4 5 6 7 8x 9\n", {}, {}, {}},
      {"cpu  1 2 3 -4 5 6 7 8\n", {}, {}, {}},
      {"cpu  1 2 3 99999999999999999999 5 6 7 8\n", {}, {}, {}},  // beyond 64 bits
      {"cpu0 1 2 3 4 5 6 7 8\n", {}, {}, {}},
      {"intr 1\ncpu  1 2 3 4 5 6 7 8\n", {}, {}, {}},
      {"", {}, {}, {}},
  };
  // In the first case busy 73 is user 10 + nice 20 + system 30 + irq 6 + softirq 7, idle 450 is
  // idle 400 + iowait 50, and steal is the eighth column, 8; the guest columns are not added. Only
  // the first line is read, so a cpu line after intr does not count.
  for (const auto& c : cases) {
    const std::optional<CpuTicks> ticks = aggregateCpuTicks(c.text);
    // A short, malformed, negative or overflowing line yields no ticks at all, never a partial
    // reading.
    ASSERT_EQ(ticks.has_value(), c.busy.has_value()) << c.text;
    if (!ticks) continue;
    EXPECT_EQ(ticks->busy, *c.busy) << c.text;
    EXPECT_EQ(ticks->idle, *c.idle) << c.text;
    EXPECT_EQ(ticks->steal, *c.steal) << c.text;
  }
}

TEST(DiagnosticsFiles, ReadsAtMostTheLimit) {
  const TemporaryFolder folder;
  const fs::path big = folder.path() / "stat";
  std::ofstream(big, std::ios::binary) << std::string(kSystemFileLimit + 5000, 'x');
  // The file is 5,000 bytes over the limit and exactly the limit comes back; a missing file gives
  // no value rather than an empty string.
  EXPECT_EQ(readSystemFile(big).value_or("").size(), kSystemFileLimit);
  EXPECT_EQ(readSystemFile(folder.path() / "missing"), std::nullopt);
}

TEST(DiagnosticsHypervisor, KeepsThePrintableVendor) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::optional<std::string> vendor;
  } cases[] = {
      {"KVMKVMKVM\0\0\0"s, "KVMKVMKVM"},
      {"Microsoft Hv", "Microsoft Hv"},
      {"\xff\x01 VBox\xc3VBox "s, "VBoxVBox"},
      {"\0\0\0\0   \0\0\0\0\0"s, std::nullopt},
  };
  // Bytes outside printable ASCII are dropped and the outer spaces trimmed while inner ones stay,
  // as in "Microsoft Hv"; a vendor left empty is no vendor.
  for (const auto& c : cases) EXPECT_EQ(hypervisorVendor(c.bytes), c.vendor) << c.bytes;
}

TEST(DiagnosticsWarnings, SayWhatToDoAboveTheirThresholds) {
  const struct {
    const char* what;
    void (*figures)(Diagnostics&);
    std::vector<std::string> texts;
  } cases[] = {
      {"at the thresholds",
       [](Diagnostics& d) {
         // Exactly 1 % stolen or used by others, and zero throttle events, give no warning: only
         // values above a threshold warn.
         d.stolenPercent = 1.0;
         d.otherProcessesPercent = 1.0;
         d.throttleEvents = 0;
       },
       {}},
      {"just above",
       [](Diagnostics& d) {
         d.stolenPercent = 1.04;
         // The figures are shown rounded: 1.04 as 1.0 % with one decimal, 150.2 as 150 % with
         // none.
         d.otherProcessesPercent = 150.2;
       },
       {"the hypervisor gave 1.0 % of a processor's time to other machines during the runs: measure on a dedicated "
        "host or at a quieter time",
        "another program used 150 % of a processor during the runs: close it"}},
      {"a virtual machine alone",
       [](Diagnostics& d) {
         d.hypervisor = true;
         d.hypervisorVendor = "KVMKVMKVM";
       },
       {}},
      {"powersave of a driver that holds the clock",
       [](Diagnostics& d) {
         d.scalingDriver = "intel_cpufreq";
         // With intel_cpufreq, powersave warns; with amd-pstate-epp it does not, nor with
         // intel_pstate in the plugged-in fixture.
         d.governor = "powersave";
       },
       {"the frequency governor is powersave, which holds the processor at a low clock: set the governor to "
        "performance"}},
      {"powersave of amd-pstate-epp",
       [](Diagnostics& d) {
         d.scalingDriver = "amd-pstate-epp";
         d.governor = "powersave";
       },
       {}},
      {"on battery, throttled once",
       [](Diagnostics& d) {
         d.onBattery = true;
         d.throttleEvents = 1;
       },
       {"the machine ran on battery, which may lower its clock: plug the machine in",
        "the processor throttled once during the runs because it was too hot: let it cool and check its cooling"}},
      {"on mains", [](Diagnostics& d) { d.onBattery = false; }, {}},
  };
  for (const auto& c : cases) {
    Diagnostics diagnostics;
    c.figures(diagnostics);
    std::vector<std::string> texts;
    for (const DiagnosticWarning& warning : diagnosticWarnings(diagnostics)) texts.push_back(warning.text);
    EXPECT_EQ(texts, c.texts) << c.what;
  }
}

TEST(DiagnosticsJson, WritesEveryFigureUnderItsKey) {
  using namespace std::string_literals;
  // The vendor's 0xFF and NUL bytes are dropped from the JSON, and the empty power plan is written
  // as null.
  const Diagnostics d{true, "KVM\xff\0KVM"s, 4.5, 23.25, "acpi-cpufreq", "performance", {}, false, false, 2100.5, 3};
  const nlohmann::ordered_json json = diagnosticsJson(d);
  EXPECT_EQ(json.dump(),
            R"({"hypervisor":true,"hypervisor_vendor":"KVMKVM","stolen_percent":4.5,"other_processes_percent":23.25,)"
            R"("scaling_driver":"acpi-cpufreq","governor":"performance","power_plan":null,"boost":false,)"
            R"("on_battery":false,"effective_mhz":2100.5,"throttle_events":3})");
  // Warnings keep their order, each written as its code and its text.
  EXPECT_EQ(warningsJson({{"steal", "a"}, {"throttled", "b"}}).dump(),
            R"([{"code":"steal","text":"a"},{"code":"throttled","text":"b"}])");
}

TEST(DiagnosticsSystem, MeasuresThisMachine) {
  const auto probe = systemDiagnosticsProbe();
  probe->begin();
  probe->sampleClock();
  probe->sampleClock();
  const Diagnostics d = probe->end();
#if defined(__x86_64__)
  // On x86-64 the clock samples and CPUID must yield an effective clock and a hypervisor answer.
  ASSERT_TRUE(d.effectiveMhz.has_value());
  EXPECT_GT(*d.effectiveMhz, 100.0);
  EXPECT_TRUE(d.hypervisor.has_value());
#endif
#if defined(__linux__)
  // On Linux, /proc/stat must yield the stolen and other-process figures.
  EXPECT_TRUE(d.stolenPercent.has_value());
  ASSERT_TRUE(d.otherProcessesPercent.has_value());
  EXPECT_GE(*d.otherProcessesPercent, 0.0);
#endif
  // Whatever this machine publishes, writing the figures out must not throw.
  EXPECT_NO_THROW(diagnosticsJson(d).dump());
}

}  // namespace
