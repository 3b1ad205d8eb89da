#pragma once

// The score's arithmetic in the 80-bit extended format, and the conversions
// from it to integers. Used by the kernel's square roots and by the scoring;
// nothing else needs it.

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "VORLANdine needs long double in the 80-bit extended format (a 64-bit significand): "
              "the scores depend on it. Build with GCC or Clang for x86 or x86-64 (on Windows: "
              "MinGW-w64's GCC, not MSVC or clang-cl).");

// Holds the x87 unit at its full 64-bit significand for the life of the
// object and puts the previous precision back afterwards. The extended
// format's operations round to the significand the x87 control word selects,
// and not every thread starts at 64 bits: on Windows x64 a thread made by
// CreateThread starts at 53, where (1 / 0.8L) x 500 floors to 625 instead of
// 624. Everything that computes a score holds one. Elsewhere it does nothing.
class ExtendedPrecisionScope {
 public:
#if defined(__i386__) || defined(__x86_64__)
  ExtendedPrecisionScope() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t extended = static_cast<std::uint16_t>(saved_ | kPrecisionControl);
    if (extended != saved_) __asm__ volatile("fldcw %0" : : "m"(extended));
  }
  ~ExtendedPrecisionScope() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }

 private:
  static constexpr std::uint16_t kPrecisionControl = 0x0300;  // bits 8-9: 11 is the 64-bit significand
  std::uint16_t saved_ = 0;
#endif
 public:
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;
};

// x rounded to the nearest integer, a tie to the even one. Relies on nothing
// but exact long double arithmetic, so the current rounding mode does not
// matter. x must be finite.
inline long double roundHalfEven(long double x) {
  const long double below = std::floor(x);
  const long double fraction = x - below;  // exact: the fraction is x's own low bits
  if (fraction > 0.5L) return below + 1.0L;
  if (fraction < 0.5L) return below;
  return std::fmod(below, 2.0L) == 0.0L ? below : below + 1.0L;
}

// An integral x as a signed 32-bit integer; -2147483648 when it does not fit,
// infinity and NaN included.
inline std::int32_t toInt32OrMin(long double integral) {
  constexpr long double lowest = -2147483648.0L;
  constexpr long double highest = 2147483647.0L;
  if (!(integral >= lowest && integral <= highest)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(integral);
}

// x rounded to the nearest integer, ties to even, as a signed 32-bit
// integer; -2147483648 when that does not fit.
inline std::int32_t roundToInt32(long double x) {
  if (!std::isfinite(x)) return std::numeric_limits<std::int32_t>::min();
  return toInt32OrMin(roundHalfEven(x));
}

// x rounded toward minus infinity as a signed 32-bit integer; -2147483648
// when that does not fit.
inline std::int32_t floorToInt32(long double x) { return toInt32OrMin(std::floor(x)); }

// The square root of x in extended precision, rounded to the nearest
// integer, ties to even.
inline std::uint64_t roundedSquareRoot(std::uint64_t x) {
  return static_cast<std::uint64_t>(roundHalfEven(std::sqrt(static_cast<long double>(x))));
}
