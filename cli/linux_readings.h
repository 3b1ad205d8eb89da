#pragma once

// The diagnostics' counters and policy as Linux publishes them, read from
// a file-system root given as a folder that stands for "/" (the real "/"
// or a fixture tree). A file that is missing, unreadable or garbled leaves
// its figure empty; nothing in them can crash the reader.

#include <filesystem>

#include "cli/diagnostics_probe.h"

// From proc/stat's aggregate line (aggregateCpuTicks), ticks over
// ticksPerSecond (USER_HZ: sysconf(_SC_CLK_TCK)):
//   busySeconds   = user + nice + system + irq + softirq
//   stolenSeconds = steal
// From sys/devices/system/cpu/cpu<N>/thermal_throttle: throttleCount adds
// core_throttle_count once per core and package_throttle_count once per
// package (hyperthreads repeat their core's count, every processor its
// package's; topology/core_id and physical_package_id tell which repeat),
// empty when no processor publishes either.
SystemCounters linuxCounters(const std::filesystem::path& root, long ticksPerSecond);

// Under sys/devices/system/cpu/cpufreq:
//   scalingDriver, governor: scaling_driver and scaling_governor of the
//     lowest-numbered policy<N>
//   boost: boost ("1" is on); else intel_pstate/no_turbo ("1" is off); else
//     that policy's own boost
// Under sys/class/power_supply, onBattery: true when a system battery (type
// Battery, its scope not Device, as a wireless mouse's is) is Discharging
// while no other supply (Mains, USB, ...) is online; false when supplies are
// listed otherwise; empty when none is. powerPlan stays empty.
FrequencyPolicy linuxPolicy(const std::filesystem::path& root);
