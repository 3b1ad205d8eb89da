#pragma once

// The machine a measurement ran on, as the reports describe it.

#include <string>

struct Machine {
  std::string processorModel;   // the processor's own name for itself, or "unknown"
  std::string operatingSystem;  // "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))", "Windows 10.0 build 19045"
  std::string compiler;         // "GCC 12.2.0", "Clang 14.0.6", "GCC 12.0.0 (MinGW-w64)"
  int onlineProcessors = 0;     // onlineProcessors()
};

// Asks the system. The processor model: the x86 brand string (CPUID), else
// the first "model name" of /proc/cpuinfo on Linux, else "unknown". The
// operating system: on Linux the kernel's name and release, with the
// distribution's PRETTY_NAME in parentheses when os-release has one; on
// Windows the version the system reports of itself (not the one it shows a
// program without a manifest). No field is empty.
Machine describeMachine();

// The value of the first "model name" line of a /proc/cpuinfo text, white
// space trimmed; "" when there is none.
std::string cpuinfoModelName(const std::string& cpuinfo);

// The value of the PRETTY_NAME line of an os-release text, without the
// quotes around it; "" when there is none.
std::string osReleasePrettyName(const std::string& osRelease);
