/*
 * Describes the machine that runs the measurement, from four sources: the processor's own brand
 * string or /proc/cpuinfo, the system's version, the compiler's predefined macros and the count of
 * online processors. On Windows the version comes from RtlGetVersion, with GetVersionExW as
 * fallback; on Linux it comes from uname and the PRETTY_NAME of os-release. Each part falls back
 * to a fixed word, so no field comes back empty. The two parsers for cpuinfo and os-release texts
 * work on text passed in and read no file themselves.
 */
#include "cli/machine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "cli/measurement.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sys/utsname.h>
#endif

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

// Text made only of white space gives ""; "  Xeon \n" gives "Xeon".
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}


// What follows `key` on the first line that starts with it; "" when none.
std::string_view lineValue(std::string_view text, std::string_view key) {
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline ends at the text's end, since find returns npos and the
    // minimum turns it into the size.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // The key must begin the line; the rest of that line is returned as it stands, with any
    // separator still in it.
    if (line.starts_with(key)) return line.substr(key.size());
    start = end + 1;
  }
  return {};
}

#if defined(__linux__)
// The whole of a text file; "" when it cannot be read.
std::string fileText(const char* path) {
  // A file that cannot be opened gives no characters, so the text stays empty.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
#endif

#if defined(__i386__) || defined(__x86_64__)
// The 48-byte brand string of CPUID leaves 0x80000002 to 0x80000004; ""
// where the processor has none.
std::string cpuidBrand() {
  // Zeroed, so that a brand shorter than 48 bytes ends in a NUL that strnlen finds.
  char brand[48] = {};
  // Each of the three leaves fills 16 bytes, four registers of four bytes, 48 bytes in all.
  for (unsigned part = 0; part < 3; ++part) {
    unsigned registers[4];
    // __get_cpuid fails when a leaf lies beyond what the processor offers, and then no brand is
    // given.
    if (!__get_cpuid(0x80000002u + part, &registers[0], &registers[1], &registers[2], &registers[3])) return "";
    std::memcpy(brand + 16 * part, registers, sizeof registers);
  }
  // Trimmed because brand strings can be padded with spaces.
  return trimmed(std::string_view(brand, strnlen(brand, sizeof brand)));
}
#endif

std::string processorModel() {
  std::string model;
#if defined(__i386__) || defined(__x86_64__)
  model = cpuidBrand();
#endif
#if defined(__linux__)
  // On x86 Linux cpuinfo is read only when CPUID gave nothing; on other processors it is the only
  // source.
  if (model.empty()) model = cpuinfoModelName(fileText("/proc/cpuinfo"));
#endif
  return model.empty() ? "unknown" : model;
}

#if defined(_WIN32)
std::string operatingSystem() {
  // RtlGetVersion tells the version the system has; GetVersionEx, what it
  // pretends to a program that declares no newer system in its manifest.
  using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Looked up at run time, since ntdll exports RtlGetVersion without a declaration for it in
  // windows.h.
  const FARPROC found = ntdll != nullptr ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  // Through void (*)(void), the type that converts to any function pointer
  // without a warning.
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersion>(reinterpret_cast<void (*)()>(found));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // RtlGetVersion returns 0 on success; otherwise GetVersionExW fills the same structure.
  const bool known = (rtlGetVersion != nullptr && rtlGetVersion(&info) == 0) || GetVersionExW(&info);
  if (!known) return "Windows";
  return "Windows " + std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + " build " +
         std::to_string(info.dwBuildNumber);
}
#elif defined(__linux__)
std::string operatingSystem() {
  utsname names{};
  // When uname fails the kernel part is simply "Linux".
  std::string system = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "Linux";
  std::string distribution = osReleasePrettyName(fileText("/etc/os-release"));
  // /etc/os-release comes first; /usr/lib/os-release is read only when the first gives no name.
  if (distribution.empty()) distribution = osReleasePrettyName(fileText("/usr/lib/os-release"));
  if (!distribution.empty()) system += " (" + distribution + ")";
  return system;
}
#else
std::string operatingSystem() { return "unknown"; }
#endif

std::string compiler() {
#if defined(__clang__)
  // The macros are those of the compiler that built this program, fixed at its build.
  std::string name = "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
                     std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  std::string name = "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
                     std::to_string(__GNUC_PATCHLEVEL__);
#else
  std::string name = "unknown";
#endif
#if defined(__MINGW64_VERSION_MAJOR)
  // Appended to whichever name was chosen, so a MinGW-w64 build reads "GCC 12.0.0 (MinGW-w64)".
  name += " (MinGW-w64)";
#endif
  return name;
}

}  // namespace

// The fields are given in the order Machine declares them.
Machine describeMachine() { return {processorModel(), operatingSystem(), compiler(), onlineProcessors()}; }

std::string cpuinfoModelName(const std::string& cpuinfo) {
  const std::string_view value = lineValue(cpuinfo, "model name");
  const std::size_t colon = value.find(':');
  // The value starts after the first colon: "model name\t: Foo CPU" gives "Foo CPU"; a line
  // without a colon gives "".
  return colon == std::string_view::npos ? "" : trimmed(value.substr(colon + 1));
}

std::string osReleasePrettyName(const std::string& osRelease) {
  std::string value = trimmed(lineValue(osRelease, "PRETTY_NAME="));
  // Quotes are removed only as a matching pair around the whole value: "\"Debian GNU/Linux 12\""
  // becomes Debian GNU/Linux 12, while a lone quote is kept.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}
