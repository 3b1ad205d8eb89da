/*
 * Reads Windows' processor times and power state for the diagnostics. windowsCounters turns
 * GetSystemTimes ticks into busy seconds, and windowsPolicy joins the active plan's name with the
 * battery state.
 */
#include "cli/windows_readings.h"

#include <windows.h>
#include <powrprof.h>

#include <string>

namespace {

// FILETIME counts 100 ns intervals.
ULONGLONG filetimeTicks(const FILETIME& time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

std::optional<std::string> activePowerPlan() {
  GUID* scheme = nullptr;
  if (PowerGetActiveScheme(nullptr, &scheme) != ERROR_SUCCESS || scheme == nullptr) return std::nullopt;
  std::optional<std::string> name;
  DWORD bytes = 0;
  // The first call has no buffer and asks only for the size in bytes. The name is UTF-16, hence
  // bytes / 2 wide characters; a size over 1024 bytes is not read.
  if (PowerReadFriendlyName(nullptr, scheme, nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS && bytes >= 2 &&
      bytes <= 1024) {
    std::wstring wide(bytes / 2, L'\0');
    if (PowerReadFriendlyName(nullptr, scheme, nullptr, nullptr, reinterpret_cast<UCHAR*>(wide.data()), &bytes) ==
        ERROR_SUCCESS) {
      // Cuts at the first NUL in the buffer so that no terminator becomes part of the name.
      wide.resize(wcsnlen(wide.c_str(), wide.size()));
      std::string ascii;
      for (const wchar_t c : wide) {
        if (c < L' ' || c > L'~') {
          // One character outside printable ASCII discards the whole name, leaving the plan empty.
          ascii.clear();
          break;
        }
        ascii += static_cast<char>(c);
      }
      if (!ascii.empty()) name = ascii;
    }
  }
  // The GUID that PowerGetActiveScheme allocated is freed on every path after it succeeded.
  LocalFree(scheme);
  return name;
}

std::optional<bool> onBattery() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return std::nullopt;
  constexpr BYTE kNoSystemBattery = 128;
  if (status.BatteryFlag == kNoSystemBattery) return false;
  // Values above 1 (255 is "unknown") give empty rather than a guess.
  if (status.ACLineStatus > 1) return std::nullopt;
  return status.ACLineStatus == 0;
}

}  // namespace

SystemCounters windowsCounters() {
  SystemCounters counters;
  FILETIME idle{}, kernel{}, user{};
  // The check keeps the subtraction from wrapping. Kernel 30e7, idle 20e7 and user 5e7 ticks give
  // 15e7 ticks, which is 15 s.
  if (GetSystemTimes(&idle, &kernel, &user) && filetimeTicks(kernel) >= filetimeTicks(idle)) {
    const ULONGLONG busy = filetimeTicks(kernel) - filetimeTicks(idle) + filetimeTicks(user);
    counters.busySeconds = static_cast<double>(busy) * 1e-7;
  }
  return counters;
}

FrequencyPolicy windowsPolicy() {
  FrequencyPolicy policy;
  policy.powerPlan = activePowerPlan();
  policy.onBattery = onBattery();
  return policy;
}
