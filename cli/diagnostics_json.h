#pragma once

// The diagnostics in the result document.

#include <vector>

#include <nlohmann/json.hpp>

#include "cli/diagnostics.h"

// {hypervisor, hypervisor_vendor, stolen_percent, other_processes_percent,
//  scaling_driver, governor, power_plan, boost, on_battery, effective_mhz,
//  throttle_events}: every figure, null where the system did not publish
// it, in that order. Strings are kept to printable ASCII (printableAscii),
// so dumping it cannot fail.
nlohmann::ordered_json diagnosticsJson(const Diagnostics& diagnostics);

// [{code, text}] in the order given.
nlohmann::ordered_json warningsJson(const std::vector<DiagnosticWarning>& warnings);
