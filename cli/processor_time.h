#pragma once

// Where the processors' time went while the runs ran: to this process, to
// other processes, or to other virtual machines (the hypervisor's "steal").

#include <cstdint>
#include <optional>
#include <string_view>

// The counters of the aggregate "cpu" line of /proc/stat, summed over all
// processors, in USER_HZ ticks (sysconf(_SC_CLK_TCK), 100 on Linux).
struct CpuTicks {
  // user + nice + system + irq + softirq. A guest's time is already inside
  // user and nice (the guest and guest_nice columns repeat it), and steal is
  // time this machine did not get at all, so neither is added.
  std::uint64_t busy = 0;
  // idle + iowait: waiting for the disk leaves the processor free.
  std::uint64_t idle = 0;
  std::uint64_t steal = 0;
};

// The first line of a /proc/stat text when it is the aggregate line:
// "cpu" and at least eight whole numbers (user nice system idle iowait irq
// softirq steal, which every kernel since 2.6.11 writes). Empty for
// anything else, a truncated or garbled line included.
std::optional<CpuTicks> aggregateCpuTicks(std::string_view procStat);

// Processor time as a share of the runs' wall time on ONE processor, in
// percent: 100 x seconds / wallSeconds. A machine of N processors can show
// up to N x 100. Empty when wallSeconds is not positive.
std::optional<double> percentOfOneProcessor(double seconds, double wallSeconds);

// The time other processes used: the non-idle time of all processors over
// the interval (busySeconds) minus this process's own CPU time over the same
// interval, in percent of one processor, never below 0 (the two clocks tick
// differently: the kernel's busy time in whole ticks, the process's to the
// nanosecond). Empty when wallSeconds is not positive.
std::optional<double> otherProcessesPercent(double busySeconds, double ownCpuSeconds, double wallSeconds);

// The CPU time this process has used so far, all its threads, in seconds
// (CLOCK_PROCESS_CPUTIME_ID; GetProcessTimes's kernel + user on Windows);
// empty where the system does not tell.
std::optional<double> processCpuSeconds();
