// Stands in for the kernel's object to show that the divide check rejects
// what a compiler may make of a remainder: a 32-bit divide and a signed one,
// with no unsigned 64-bit divide beside them.
#include <cstdint>

std::uint32_t narrowRemainder(std::uint32_t a, std::uint32_t b) { return a % b; }

std::int64_t signedRemainder(std::int64_t a, std::int64_t b) { return a % b; }
