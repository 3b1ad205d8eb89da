/*
 * Implements DiagnosticsProbe over injected ProbeSources. begin() records the hypervisor, the
 * frequency policy and a first Reading. sampleClock() collects MHz samples. end() copies the
 * figures read once, takes the median of the samples and, when begin() has run, reads the clocks
 * and counters again, turning their growth into percentages. systemProbeSources wires in the real
 * functions for each platform.
 */
#include "cli/diagnostics_probe.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "cli/add_chain_clock.h"
#include "cli/processor_time.h"

#if defined(_WIN32)
#include "cli/windows_readings.h"
#else
#include <unistd.h>

#include "cli/linux_readings.h"
#endif

namespace {

// The clocks and counters at one moment.
struct Reading {
  double wallSeconds = 0;
  std::optional<double> ownCpuSeconds;
  SystemCounters counters;
};

// after - before, when both are known and the counter did not go backwards.
template <typename Number>
std::optional<Number> growth(const std::optional<Number>& before, const std::optional<Number>& after) {
  // A counter that is lower after than before, such as one that was reset, gives an empty figure
  // rather than a negative delta.
  if (!before || !after || *after < *before) return std::nullopt;
  return *after - *before;
}

// Taking the samples by value lets them be sorted without touching the probe's list: {3000, 3100,
// 2900, 3050} sorts to 2900, 3000, 3050, 3100, and the median is (3000 + 3050) / 2 = 3025.
std::optional<double> median(std::vector<double> samples) {
  if (samples.empty()) return std::nullopt;
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

class SourcesProbe : public DiagnosticsProbe {
 public:
  explicit SourcesProbe(ProbeSources sources) : sources_(std::move(sources)) {}

  void begin() override {
    hypervisor_ = sources_.hypervisor();
    policy_ = sources_.policy();
    // Clearing the samples drops any left from an earlier begin and end, and reading start_ last
    // keeps the hypervisor and policy reads out of the measured window.
    clockSamples_.clear();
    start_ = read();
  }

  void sampleClock() override {
    if (const std::optional<double> mhz = sources_.clockMhz()) clockSamples_.push_back(*mhz);
  }

  Diagnostics end() override {
    Diagnostics diagnostics;
    diagnostics.hypervisor = hypervisor_.present;
    diagnostics.hypervisorVendor = hypervisor_.vendor;
    diagnostics.scalingDriver = policy_.scalingDriver;
    diagnostics.governor = policy_.governor;
    diagnostics.powerPlan = policy_.powerPlan;
    diagnostics.boost = policy_.boost;
    diagnostics.onBattery = policy_.onBattery;
    diagnostics.effectiveMhz = median(clockSamples_);
    // Without a begin(), start_ is empty, so the counter figures stay empty and the policy fields
    // are those of default-constructed members.
    if (!start_) return diagnostics;

    const Reading stop = read();
    const SystemCounters& before = start_->counters;
    const SystemCounters& after = stop.counters;
    const double wallSeconds = stop.wallSeconds - start_->wallSeconds;
    if (const auto stolen = growth(before.stolenSeconds, after.stolenSeconds)) {
      diagnostics.stolenPercent = percentOfOneProcessor(*stolen, wallSeconds);
    }
    const auto busy = growth(before.busySeconds, after.busySeconds);
    const auto own = growth(start_->ownCpuSeconds, stop.ownCpuSeconds);
    if (busy && own) diagnostics.otherProcessesPercent = otherProcessesPercent(*busy, *own, wallSeconds);
    if (before.throttleCount && after.throttleCount) {
      // Unlike growth(), a throttle count that fell gives 0 rather than an empty figure.
      diagnostics.throttleEvents = std::max<std::int64_t>(*after.throttleCount - *before.throttleCount, 0);
    }
    return diagnostics;
  }

 private:
  // List-initialisation evaluates left to right, so the wall clock is read first, then the CPU
  // time, then the counters.
  Reading read() { return {sources_.wallSeconds(), sources_.ownCpuSeconds(), sources_.counters()}; }

  ProbeSources sources_;
  HypervisorId hypervisor_;
  FrequencyPolicy policy_;
  std::vector<double> clockSamples_;
  std::optional<Reading> start_;
};

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProbeSources systemProbeSources() {
#if defined(_WIN32)
  std::function<SystemCounters()> counters = windowsCounters;
  std::function<FrequencyPolicy()> policy = windowsPolicy;
#else
  // The tick rate is read once and captured, and linuxCounters is given it to turn /proc tick
  // counts into seconds.
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  std::function<SystemCounters()> counters = [ticksPerSecond] { return linuxCounters("/", ticksPerSecond); };
  std::function<FrequencyPolicy()> policy = [] { return linuxPolicy("/"); };
#endif
  // The functions must be listed in the order of ProbeSources' fields, since this
  // aggregate-initialises them by position.
  return {steadySeconds, processCpuSeconds, addChainMhz, cpuidHypervisor, std::move(counters), std::move(policy)};
}

std::unique_ptr<DiagnosticsProbe> makeDiagnosticsProbe(ProbeSources sources) {
  return std::make_unique<SourcesProbe>(std::move(sources));
}
