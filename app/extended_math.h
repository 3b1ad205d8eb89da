#pragma once

// The score's arithmetic in the 80-bit extended format, and the conversions
// from it to integers. Used by the kernel's square roots and by the scoring;
// nothing else needs it.

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "VORLANdine needs long double in the 80-bit extended format (a 64-bit significand): "
              "the scores depend on it. Build with GCC or Clang for x86 or x86-64.");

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
