#pragma once

// Why a measurement may be noisy, measured over the runs themselves rather
// than guessed: the hypervisor, time stolen from this machine and time used
// by other processes while it ran, the frequency policy and power source, the
// clock the processor actually ran at, and the kernel's throttle counters.
// Every figure is empty where the system does not publish it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Diagnostics {
  // CPUID leaf 1, ECX bit 31, and the vendor string of leaf 0x40000000
  // ("KVMKVMKVM", "Microsoft Hv", ...).
  std::optional<bool> hypervisor;
  std::optional<std::string> hypervisorVendor;
  // Over the runs, in percent of the runs' wall time on one processor (a
  // machine of N processors can show up to N x 100), W being the wall time
  // from begin() to end():
  //   stolenPercent = 100 x steal / W, steal being the hypervisor's steal
  //     time of all processors (/proc/stat's steal ticks over USER_HZ);
  //   otherProcessesPercent = 100 x max(busy - own, 0) / W, busy being the
  //     non-idle time of all processors (user + nice + system + irq +
  //     softirq; idle and iowait are idle, steal is not this machine's, and
  //     guest time is already inside user and nice), own this process's CPU
  //     time, all its threads. On Windows busy is GetSystemTimes's kernel +
  //     user - idle, and no steal is published.
  std::optional<double> stolenPercent;          // the hypervisor's steal time
  std::optional<double> otherProcessesPercent;  // non-idle time of all processors minus this process's own
  // The frequency policy (cpufreq on Linux; the active power plan on Windows).
  std::optional<std::string> scalingDriver;
  std::optional<std::string> governor;
  std::optional<std::string> powerPlan;
  std::optional<bool> boost;
  std::optional<bool> onBattery;
  // The clock the processor ran at beside the runs, from a dependent chain
  // of integer adds of known latency.
  std::optional<double> effectiveMhz;
  // Throttle events the kernel counted during the runs (package and cores).
  std::optional<std::int64_t> throttleEvents;
};

// A warning about the figures: a stable code ("steal", "other_processes",
// "power_saving", "on_battery", "throttled") and one line of printable ASCII
// text, without a line feed, that says what to do.
struct DiagnosticWarning {
  std::string code;
  std::string text;
};

// What measures the diagnostics; the real one reads the system, tests pass
// one over fixture files. Nothing of it runs between a run's two clock
// readings: the caller calls it before the first run, between runs and
// after the last.
class DiagnosticsProbe {
 public:
  virtual ~DiagnosticsProbe() = default;
  // Reads the counters and the policy before the first run.
  virtual void begin() = 0;
  // Times the add chain once; called between runs, outside any run's timed
  // work.
  virtual void sampleClock() = 0;
  // Reads the counters again after the last run and returns every figure.
  virtual Diagnostics end() = 0;
};

// The probe of this system (Linux: /proc, /sys, CPUID; Windows: what it
// publishes, the rest empty).
std::unique_ptr<DiagnosticsProbe> systemDiagnosticsProbe();

// The warnings the figures call for, in the order of the codes above:
//   steal, other_processes: above 1 % of a processor;
//   power_saving: the governor is powersave under a driver other than
//     intel_pstate and amd-pstate-epp (under which powersave is the normal
//     mode that lets the processor pick its clock);
//   on_battery: on battery;
//   throttled: one or more throttle events.
// An empty figure calls for nothing; being a virtual machine is no warning.
std::vector<DiagnosticWarning> diagnosticWarnings(const Diagnostics& diagnostics);
