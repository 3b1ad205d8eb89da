#include "cli/diagnostics.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "cli/diagnostics_probe.h"

namespace {

// Above this share of one processor, time taken by others shows in the
// indexes: a run of a few seconds loses tens of milliseconds.
constexpr double kNoisePercent = 1.0;

// Drivers whose "powersave" governor is their normal dynamic mode (the
// processor picks its own clock and still boosts under load), not a clock
// held at its lowest.
constexpr std::array<std::string_view, 2> kSelfClockingDrivers = {"intel_pstate", "amd-pstate-epp"};

// "23" and "1.4": whole numbers once the tenths no longer matter.
std::string percentText(double percent) {
  char text[32];
  if (percent < 10) {
    std::snprintf(text, sizeof text, "%.1f", percent);
  } else {
    std::snprintf(text, sizeof text, "%.0f", percent);
  }
  return text;
}

bool holdsTheClockLow(const Diagnostics& d) {
  if (d.governor != "powersave") return false;
  for (const std::string_view driver : kSelfClockingDrivers) {
    if (d.scalingDriver == driver) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<DiagnosticsProbe> systemDiagnosticsProbe() { return makeDiagnosticsProbe(systemProbeSources()); }

// A virtual machine alone is no warning: it says where the runs ran, not
// that they were disturbed, and its user can seldom change it. What it costs
// a measurement shows as steal, which is measured and warned about.
std::vector<DiagnosticWarning> diagnosticWarnings(const Diagnostics& d) {
  std::vector<DiagnosticWarning> warnings;
  if (d.stolenPercent > kNoisePercent) {
    warnings.push_back({"steal", "the hypervisor gave " + percentText(*d.stolenPercent) +
                                     " % of a processor's time to other machines during the runs: "
                                     "measure on a dedicated host or at a quieter time"});
  }
  if (d.otherProcessesPercent > kNoisePercent) {
    warnings.push_back({"other_processes", "another program used " + percentText(*d.otherProcessesPercent) +
                                               " % of a processor during the runs: close it"});
  }
  if (holdsTheClockLow(d)) {
    warnings.push_back({"power_saving", "the frequency governor is powersave, which holds the processor at a low "
                                        "clock: set the governor to performance"});
  }
  if (d.onBattery == true) {
    warnings.push_back({"on_battery", "the machine ran on battery, which may lower its clock: plug the machine in"});
  }
  if (d.throttleEvents > 0) {
    const std::string times = *d.throttleEvents == 1 ? "once" : std::to_string(*d.throttleEvents) + " times";
    warnings.push_back({"throttled", "the processor throttled " + times +
                                         " during the runs because it was too hot: let it cool and check its cooling"});
  }
  return warnings;
}
