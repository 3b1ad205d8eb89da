#pragma once

// Whether this system runs under a hypervisor, as the processor tells it.

#include <optional>
#include <string>
#include <string_view>

struct HypervisorId {
  // CPUID leaf 1, ECX bit 31: set by every hypervisor for its guests.
  std::optional<bool> present;
  // The 12 bytes of CPUID leaf 0x40000000 (EBX, ECX, EDX) as
  // hypervisorVendor keeps them; empty when `present` is not true.
  std::optional<std::string> vendor;
};

// Asks the processor. Both fields empty where there is no CPUID (ARM64).
HypervisorId cpuidHypervisor();

// The vendor string of the 12 bytes a hypervisor puts in leaf 0x40000000,
// kept to printable ASCII without the white space around it
// ("KVMKVMKVM\0\0\0" gives "KVMKVMKVM"); empty when nothing is left.
std::optional<std::string> hypervisorVendor(std::string_view bytes);
