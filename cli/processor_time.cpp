/*
 * Measures processor use. aggregateCpuTicks reads the first line of a /proc/stat text into busy,
 * idle and steal ticks, and processCpuSeconds asks the system for this process's CPU time. The two
 * percent helpers turn seconds over a wall-clock interval into a share of one processor. The
 * parsing and arithmetic take their inputs as arguments, so they work on any text and numbers
 * given.
 */
#include "cli/processor_time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

// The columns of the aggregate line, in the kernel's order.
enum Column : std::size_t { kUser, kNice, kSystem, kIdle, kIowait, kIrq, kSoftirq, kSteal, kColumns };

}  // namespace

std::optional<CpuTicks> aggregateCpuTicks(std::string_view procStat) {
  const std::string_view line = procStat.substr(0, procStat.find('\n'));
  // The space after "cpu" matters: it takes the aggregate line only, never a per-processor line
  // such as "cpu0".
  if (!line.starts_with("cpu ")) return std::nullopt;
  std::array<std::uint64_t, kColumns> column{};
  // Starts at the space after "cpu"; every column must be preceded by at least one space.
  const char* next = line.data() + 3;
  const char* end = line.data() + line.size();
  for (std::uint64_t& value : column) {
    // All eight columns are required, and fewer give nullopt. Columns after steal are never read.
    if (next == end || *next != ' ') return std::nullopt;
    while (next != end && *next == ' ') ++next;
    const auto [stop, error] = std::from_chars(next, end, value);
    if (error != std::errc() || (stop != end && *stop != ' ')) return std::nullopt;
    next = stop;
  }
  CpuTicks ticks;
  // iowait counts as idle time, and steal is kept apart from both.
  ticks.busy = column[kUser] + column[kNice] + column[kSystem] + column[kIrq] + column[kSoftirq];
  ticks.idle = column[kIdle] + column[kIowait];
  ticks.steal = column[kSteal];
  return ticks;
}

std::optional<double> percentOfOneProcessor(double seconds, double wallSeconds) {
  // The negated test makes zero, negative and NaN intervals all give nullopt. For example, 1.5 s
  // over 3 s gives 50.
  if (!(wallSeconds > 0)) return std::nullopt;
  return 100 * seconds / wallSeconds;
}

std::optional<double> otherProcessesPercent(double busySeconds, double ownCpuSeconds, double wallSeconds) {
  // Clamped at zero for when own time exceeds busy time. Busy 3 s, own 2 s over 2 s of wall time
  // gives 50.
  return percentOfOneProcessor(std::max(busySeconds - ownCpuSeconds, 0.0), wallSeconds);
}

std::optional<double> processCpuSeconds() {
#if defined(_WIN32)
  FILETIME creation{}, exit{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return std::nullopt;
  const auto ticks = [](const FILETIME& time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
  // FILETIME counts units of 100 ns, hence the factor 1e-7; kernel and user time are added.
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
#else
  timespec time{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time) != 0) return std::nullopt;
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
#endif
}
