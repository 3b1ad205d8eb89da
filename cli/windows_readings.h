#pragma once

// The diagnostics' counters and policy as Windows publishes them. Windows
// publishes no steal time, scaling driver, governor, boost state or
// throttle counts: those stay empty.

#include "cli/diagnostics_probe.h"

// busySeconds: GetSystemTimes's kernel + user - idle (its kernel time
// includes the idle time), all processors added up.
SystemCounters windowsCounters();

// powerPlan: the friendly name of the active power scheme
// (PowerGetActiveScheme), empty unless it is all printable ASCII (what is
// left of a translated name would mislead). onBattery: GetSystemPowerStatus's
// AC line status, empty when unknown; false on a machine without a system
// battery.
FrequencyPolicy windowsPolicy();
