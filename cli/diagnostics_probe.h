#pragma once

// The one probe behind systemDiagnosticsProbe(), built from its sources so
// that tests drive it with fixture files, fake clocks and known numbers.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/cpuid_hypervisor.h"
#include "cli/diagnostics.h"

// Counters that only grow, read once before and once after the runs.
struct SystemCounters {
  // Non-idle time of all processors added up (a steal or a guest's time
  // not counted twice), in seconds since any fixed moment.
  std::optional<double> busySeconds;
  // Time the hypervisor gave to other machines, all processors added up.
  std::optional<double> stolenSeconds;
  // The kernel's thermal throttle events, each core and each package once;
  // never negative.
  std::optional<std::int64_t> throttleCount;
};

// The frequency policy and the power source, read once before the runs.
struct FrequencyPolicy {
  std::optional<std::string> scalingDriver;
  std::optional<std::string> governor;
  std::optional<std::string> powerPlan;
  std::optional<bool> boost;
  std::optional<bool> onBattery;
};

// What the probe reads. Every function is called on the thread that calls
// the probe, and only from begin, sampleClock and end.
struct ProbeSources {
  std::function<double()> wallSeconds;                   // a monotonic clock
  std::function<std::optional<double>()> ownCpuSeconds;  // this process's CPU time, all its threads
  std::function<std::optional<double>()> clockMhz;       // one add-chain measurement (addChainMhz)
  std::function<HypervisorId()> hypervisor;
  std::function<SystemCounters()> counters;
  std::function<FrequencyPolicy()> policy;
};

// The real sources of this system: steady_clock, the process's CPU clock,
// addChainMhz, cpuidHypervisor, and the counters and policy of Linux's /proc
// and /sys (linux_readings.h) or of Windows (windows_readings.h).
ProbeSources systemProbeSources();

// A probe over `sources`. begin() reads the hypervisor, the policy, and the
// clocks and counters; sampleClock() keeps one clockMhz(); end() reads the
// clocks and counters again and reports:
//   stolenPercent          = percentOfOneProcessor(stolen delta, wall delta)
//   otherProcessesPercent  = otherProcessesPercent(busy delta, own CPU delta, wall delta)
//   effectiveMhz           = the median of the samples kept since begin()
//   throttleEvents         = the throttle count's delta, never below 0 (a
//                            processor taken offline takes its counts along)
// A figure is empty when a reading it needs is, when a counter went
// backwards, or when end() comes without a begin().
std::unique_ptr<DiagnosticsProbe> makeDiagnosticsProbe(ProbeSources sources);
