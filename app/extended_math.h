#pragma once

// The score's arithmetic in the 80-bit extended format (a 64-bit
// significand, round to nearest with ties to even), and the conversions from
// it to integers. Used by the kernel's square roots, the clock and the
// scoring; nothing else needs it.
//
// The format comes from the hardware where the compiler's long double is it
// (GCC and Clang on x86), and from a software binary float with the same
// significand and exponent range everywhere else (ARM64, MSVC, ...), so every
// build gives the same scores for the same inputs. Defining
// VORLANDINE_SOFTWARE_EXTENDED takes the software path on x86 too.
//
// Every operation is a template over the format, so that the two can be
// compared operation by operation; the program uses `Extended`.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Whether the compiler's long double is the x87 format.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define VORLANDINE_X87_LONG_DOUBLE 1
#else
#define VORLANDINE_X87_LONG_DOUBLE 0
#endif

#if VORLANDINE_X87_LONG_DOUBLE && !defined(VORLANDINE_SOFTWARE_EXTENDED)
#define VORLANDINE_HARDWARE_EXTENDED 1
#else
#define VORLANDINE_HARDWARE_EXTENDED 0
#include "app/software_extended.h"
#endif

#if VORLANDINE_HARDWARE_EXTENDED
using Extended = long double;
#else
using Extended = SoftwareExtended;
#endif

// Holds the x87 unit at its full 64-bit significand for the life of the
// object and puts the previous precision back afterwards. The hardware
// format's operations round to the significand the x87 control word selects,
// and not every thread starts at 64 bits: on Windows x64 a thread made by
// CreateThread starts at 53, where (1 / 0.8L) x 500 floors to 625 instead of
// 624. Everything that computes a score holds one. It does nothing on the
// software path, which no control word affects.
class ExtendedPrecisionScope {
 public:
#if VORLANDINE_HARDWARE_EXTENDED && (defined(__i386__) || defined(__x86_64__))
  ExtendedPrecisionScope() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t extended = static_cast<std::uint16_t>(saved_ | kPrecisionControl);
    if (extended != saved_) __asm__ volatile("fldcw %0" : : "m"(extended));
  }
  ~ExtendedPrecisionScope() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }

 private:
  static constexpr std::uint16_t kPrecisionControl = 0x0300;  // bits 8-9: 11 is the 64-bit significand
  std::uint16_t saved_ = 0;
#else
  ExtendedPrecisionScope() {}  // user-provided, so that holding one is not an unused variable
#endif
 public:
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;
};

namespace extended {

// x rounded to the nearest integer, a tie to the even one. Relies on nothing
// but exact arithmetic, so the current rounding mode does not matter. x must
// be finite.
template <class F>
F roundHalfEven(const F& x) {
  using std::floor;
  using std::fmod;
  const F below = floor(x);
  const F fraction = x - below;  // exact: the fraction is x's own low bits
  if (fraction > F(0.5)) return below + F(1);
  if (fraction < F(0.5)) return below;
  return fmod(below, F(2)) == F(0) ? below : below + F(1);
}

// An integral x as a signed 32-bit integer; -2147483648 when it does not fit,
// infinity and NaN included.
template <class F>
std::int32_t toInt32OrMin(const F& integral) {
  if (!(integral >= F(-2147483648.0) && integral <= F(2147483647.0))) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(integral);
}

// x rounded to the nearest integer, ties to even, as a signed 32-bit
// integer; -2147483648 when that does not fit.
template <class F>
std::int32_t roundToInt32(const F& x) {
  using std::isfinite;
  if (!isfinite(x)) return std::numeric_limits<std::int32_t>::min();
  return toInt32OrMin(roundHalfEven(x));
}

// x rounded toward minus infinity as a signed 32-bit integer; -2147483648
// when that does not fit.
template <class F>
std::int32_t floorToInt32(const F& x) {
  using std::floor;
  return toInt32OrMin(F(floor(x)));
}

// The square root of x, rounded to the nearest integer, ties to even.
template <class F = Extended>
std::uint64_t roundedSquareRoot(std::uint64_t x) {
  using std::sqrt;
  return static_cast<std::uint64_t>(roundHalfEven(F(sqrt(F(x)))));
}

// The index of a run of T2 seconds: the quotient q = 1 / T2 first, then
// q x 500, rounded toward minus infinity. 500 / T2 in one division rounds
// differently at the edges (T2 = 7.8125 would give 64 instead of 63).
template <class F = Extended>
std::int32_t indexFromSeconds(double T2) {
  const F q = F(1) / F(T2);
  const F x = q * F(500);
  return floorToInt32(x);
}

// a x b rounded to the nearest integer, ties to even; -2147483648 when that
// does not fit.
template <class F = Extended>
std::int32_t roundedProduct(double a, std::int32_t b) {
  return roundToInt32(F(a) * F(b));
}

// floor(500 x threads / T): the index of `threads` runs at once that took T
// seconds together.
template <class F = Extended>
std::int32_t indexFromThreadSeconds(std::int32_t threads, double T) {
  return floorToInt32(F(500) * F(threads) / F(T));
}

// 1 / perSecond, rounded to a double: a counter's seconds per tick.
template <class F = Extended>
double reciprocal(std::int64_t perSecond) {
  return static_cast<double>(F(1) / F(perSecond));
}

// count x factor, rounded to a double: a counter reading in seconds.
template <class F = Extended>
double scaledCount(std::int64_t count, double factor) {
  return static_cast<double>(F(count) * F(factor));
}

// 0.001 in the extended format: 9444732965739290427 x 2^-73, the 64-bit
// significand nearest to it.
template <class F = Extended>
F oneThousandth() {
  using std::ldexp;
  return F(ldexp(F(UINT64_C(9444732965739290427)), -73));
}

// A millisecond tick count in seconds: ticks x 0.001, rounded to a double.
template <class F = Extended>
double ticksInSeconds(std::uint32_t ticks) {
  return static_cast<double>(F(ticks) * oneThousandth<F>());
}

// later - earlier, rounded to a double: an elapsed time.
template <class F = Extended>
double difference(double later, double earlier) {
  return static_cast<double>(F(later) - F(earlier));
}

}  // namespace extended
