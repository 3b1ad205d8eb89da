/*
 * Reads Linux's processor counters and frequency policy from a folder standing for "/", so a
 * fixture tree can take the system's place. linuxCounters converts the aggregate tick line of
 * proc/stat into seconds and sums thermal throttle counts, counting each core's and each package's
 * figure once even though several processors publish it. linuxPolicy reads the driver and governor
 * of the first cpufreq policy, picks boost from the first of three files that can be read, and
 * derives onBattery from the power supplies. Every figure that cannot be read stays empty.
 */
#include "cli/linux_readings.h"

#include <algorithm>
#include <map>
#include <string>

#include "cli/processor_time.h"
#include "cli/system_files.h"

namespace {

using std::filesystem::path;

// Relative paths, so joining them to root stays under root; an absolute path on the right of `/`
// would replace root.
const path kCpus = "sys/devices/system/cpu";
const path kCpufreq = "sys/devices/system/cpu/cpufreq";
const path kPowerSupplies = "sys/class/power_supply";

std::optional<std::int64_t> countIn(const path& file) {
  const std::optional<std::int64_t> count = readSystemNumber(file);
  // A negative count is treated as unreadable; -1 gives nothing.
  if (!count || *count < 0) return std::nullopt;
  return count;
}

// The largest count of each key: the counts one core or package shows in
// several places are the same but for events between the reads.
using RepeatedCounts = std::map<std::string, std::int64_t>;

void keepLargest(RepeatedCounts& counts, const std::string& key, std::int64_t count) {
  // The first count for a key is kept as it is; a later one replaces it only when it is larger, so
  // hyperthreads reading 5 and 6 leave 6.
  auto [place, added] = counts.emplace(key, count);
  if (!added) place->second = std::max(place->second, count);
}

std::optional<std::int64_t> throttleCount(const path& root) {
  RepeatedCounts cores;
  RepeatedCounts packages;
  for (const path& cpu : numberedEntries(root / kCpus, "cpu")) {
    const std::optional<std::int64_t> package = readSystemNumber(cpu / "topology/physical_package_id");
    const std::optional<std::int64_t> core = readSystemNumber(cpu / "topology/core_id");
    // Processors without a package id share the key "", and so count as one package.
    const std::string packageKey = package ? std::to_string(*package) : "";
    // Without a core id the processor counts as a core of its own.
    const std::string coreKey = core ? packageKey + "/" + std::to_string(*core) : cpu.filename().string();
    if (const auto count = countIn(cpu / "thermal_throttle/core_throttle_count")) keepLargest(cores, coreKey, *count);
    if (const auto count = countIn(cpu / "thermal_throttle/package_throttle_count")) {
      keepLargest(packages, packageKey, *count);
    }
  }
  // Empty, not zero, when no processor published either count.
  if (cores.empty() && packages.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (const RepeatedCounts* counts : {&cores, &packages}) {
    for (const auto& [key, count] : *counts) {
      // A sum that would overflow gives nothing in place of a wrapped total. Cores {0/0: 5, 0/1:
      // 6} and package {0: 7} give 18.
      if (__builtin_add_overflow(total, count, &total)) return std::nullopt;
    }
  }
  return total;
}

std::optional<bool> boost(const path& root, const std::optional<path>& policy) {
  // The first of the three files that can be read decides, even if a later one would say
  // otherwise. The boost files count as on only for 1, so "2" is off; no_turbo counts as on only
  // for 0.
  if (const auto on = readSystemNumber(root / kCpufreq / "boost")) return *on == 1;
  if (const auto off = readSystemNumber(root / kCpus / "intel_pstate/no_turbo")) return *off == 0;
  if (policy) {
    if (const auto on = readSystemNumber(*policy / "boost")) return *on == 1;
  }
  return std::nullopt;
}

std::optional<bool> onBattery(const path& root) {
  bool listed = false;
  bool discharging = false;
  bool externalPower = false;
  for (const path& supply : folderEntries(root / kPowerSupplies)) {
    const std::optional<std::string> type = readSystemValue(supply / "type");
    if (!type) continue;
    if (*type == "Battery") {
      // A battery with the scope Device is skipped before `listed` is set, so a mouse battery
      // alone still leaves the answer empty.
      if (readSystemValue(supply / "scope") == "Device") continue;
      discharging = discharging || readSystemValue(supply / "status") == "Discharging";
    } else {
      // Any supply that is not a battery counts as listed, online or not; only "online" equal to 1
      // marks external power.
      externalPower = externalPower || readSystemNumber(supply / "online") == 1;
    }
    listed = true;
  }
  if (!listed) return std::nullopt;
  // One battery Discharging with the mains supply's online at 0 gives true; the same with online
  // at 1 gives false.
  return discharging && !externalPower;
}

}  // namespace

SystemCounters linuxCounters(const path& root, long ticksPerSecond) {
  SystemCounters counters;
  const std::optional<std::string> procStat = readSystemFile(root / "proc/stat");
  const std::optional<CpuTicks> ticks = procStat ? aggregateCpuTicks(*procStat) : std::nullopt;
  // Without a readable tick line or with a tick rate of zero or less, busySeconds and
  // stolenSeconds keep their defaults; 250000 busy ticks at 100 per second give 2500 s.
  if (ticks && ticksPerSecond > 0) {
    const double perSecond = static_cast<double>(ticksPerSecond);
    counters.busySeconds = static_cast<double>(ticks->busy) / perSecond;
    counters.stolenSeconds = static_cast<double>(ticks->steal) / perSecond;
  }
  counters.throttleCount = throttleCount(root);
  return counters;
}

FrequencyPolicy linuxPolicy(const path& root) {
  FrequencyPolicy policy;
  const std::vector<path> policies = numberedEntries(root / kCpufreq, "policy");
  std::optional<path> first;
  // Only the front entry is used; with no policy folder the driver and governor stay empty and
  // boost skips its last source.
  if (!policies.empty()) first = policies.front();
  if (first) {
    policy.scalingDriver = readSystemValue(*first / "scaling_driver");
    policy.governor = readSystemValue(*first / "scaling_governor");
  }
  policy.boost = boost(root, first);
  policy.onBattery = onBattery(root);
  return policy;
}
