#pragma once

// Each operation of the score in both extended formats, the x87 hardware's
// long double and the software float, for the tests and the fuzzer that show
// the two give the same results. Only where long double is the x87 format.

#include <bit>
#include <cmath>
#include <cstdint>

#include "app/extended_math.h"
#include "app/software_extended.h"

#if VORLANDINE_X87_LONG_DOUBLE
namespace formats {

inline bool same(std::int32_t a, std::int32_t b) { return a == b; }
inline bool same(std::uint64_t a, std::uint64_t b) { return a == b; }
// Bit for bit, the sign of zero included; any NaN matches any NaN, since the
// two formats have different default NaNs and no score tells them apart.
inline bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether `operation`, a generic lambda over the format, gives the same in
// both. The hardware runs at its full 64-bit significand whatever the
// calling thread's precision.
template <class Operation>
bool agree(Operation operation) {
  const ExtendedPrecisionScope precision;
  return same(operation.template operator()<long double>(), operation.template operator()<SoftwareExtended>());
}

inline bool indexFromSecondsAgrees(double T2) {
  return agree([&]<class F>() { return extended::indexFromSeconds<F>(T2); });
}
inline bool roundedProductAgrees(double a, std::int32_t b) {
  return agree([&]<class F>() { return extended::roundedProduct<F>(a, b); });
}
inline bool indexFromThreadSecondsAgrees(std::int32_t threads, double T) {
  return agree([&]<class F>() { return extended::indexFromThreadSeconds<F>(threads, T); });
}
inline bool roundedSquareRootAgrees(std::uint64_t x) {
  return agree([&]<class F>() { return extended::roundedSquareRoot<F>(x); });
}
inline bool reciprocalAgrees(std::int64_t perSecond) {
  return agree([&]<class F>() { return extended::reciprocal<F>(perSecond); });
}
inline bool scaledCountAgrees(std::int64_t count, double factor) {
  return agree([&]<class F>() { return extended::scaledCount<F>(count, factor); });
}
inline bool ticksInSecondsAgrees(std::uint32_t ticks) {
  return agree([&]<class F>() { return extended::ticksInSeconds<F>(ticks); });
}
inline bool differenceAgrees(double later, double earlier) {
  return agree([&]<class F>() { return extended::difference<F>(later, earlier); });
}

}  // namespace formats
#endif
