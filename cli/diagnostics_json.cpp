/*
 * Writes the diagnostics and their warnings into the result document as ordered JSON. Each
 * optional becomes its value or null, and strings are first kept to printable ASCII.
 */
#include "cli/diagnostics_json.h"

#include <optional>
#include <string>

#include "cli/system_files.h"

namespace {

using json = nlohmann::ordered_json;

// Overload resolution picks the non-template overload for an optional string, so only the bool,
// double and int64 figures reach this template.
template <typename Value>
json orNull(const std::optional<Value>& value) {
  return value ? json(*value) : json(nullptr);
}

// A string that did not come from the probes could hold bytes that are not
// UTF-8, on which dumping the document would throw.
json orNull(const std::optional<std::string>& text) { return text ? json(printableAscii(*text)) : json(nullptr); }

}  // namespace

json diagnosticsJson(const Diagnostics& d) {
  // ordered_json keeps the keys in the order they are written here, which is the document's field
  // order.
  return {{"hypervisor", orNull(d.hypervisor)},
          {"hypervisor_vendor", orNull(d.hypervisorVendor)},
          {"stolen_percent", orNull(d.stolenPercent)},
          {"other_processes_percent", orNull(d.otherProcessesPercent)},
          {"scaling_driver", orNull(d.scalingDriver)},
          {"governor", orNull(d.governor)},
          {"power_plan", orNull(d.powerPlan)},
          {"boost", orNull(d.boost)},
          {"on_battery", orNull(d.onBattery)},
          {"effective_mhz", orNull(d.effectiveMhz)},
          {"throttle_events", orNull(d.throttleEvents)}};
}

json warningsJson(const std::vector<DiagnosticWarning>& warnings) {
  // Starting from json::array() makes no warnings come out as [] rather than null.
  json list = json::array();
  for (const DiagnosticWarning& warning : warnings) list.push_back({{"code", warning.code}, {"text", warning.text}});
  return list;
}
