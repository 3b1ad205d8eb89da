#include "cli/cpuid_hypervisor.h"

#include <cstring>

#include "cli/system_files.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

HypervisorId cpuidHypervisor() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return {};
  HypervisorId id;
  id.present = (ecx >> 31 & 1) != 0;
  if (*id.present) {
    // __get_cpuid would refuse this leaf: it lies above the highest basic
    // leaf, in the range reserved for hypervisors, which answer it.
    __cpuid(0x40000000u, eax, ebx, ecx, edx);
    char bytes[12];
    std::memcpy(bytes, &ebx, 4);
    std::memcpy(bytes + 4, &ecx, 4);
    std::memcpy(bytes + 8, &edx, 4);
    id.vendor = hypervisorVendor(std::string_view(bytes, sizeof bytes));
  }
  return id;
#else
  return {};
#endif
}

std::optional<std::string> hypervisorVendor(std::string_view bytes) {
  const std::string kept = printableAscii(bytes);
  const std::size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}
