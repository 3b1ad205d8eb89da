// The software extended format against the x87 hardware, operation by
// operation of the score, over a million inputs each, most of them where
// rounding is hard: quotients and products within a few ulps of an integer
// or of a tie, the 32-bit limits, square roots next to a half, huge, tiny,
// negative, zero, infinite and NaN values.

#include "tests/extended_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

#if VORLANDINE_X87_LONG_DOUBLE

constexpr int kInputs = 1'000'000;

using Random = std::mt19937_64;

double anyBits(Random& random) { return std::bit_cast<double>(random()); }

// A magnitude spread evenly over the orders of 2 up to 2^bits.
std::uint64_t logUniform(Random& random, int bits) {
  const int width = static_cast<int>(random() % static_cast<std::uint64_t>(bits)) + 1;
  const std::uint64_t value = random() >> (64 - width);
  return value | (std::uint64_t{1} << (width - 1));
}

std::int64_t signedLogUniform(Random& random, int bits) {
  const auto magnitude = static_cast<std::int64_t>(logUniform(random, bits));
  return (random() & 1) ? -magnitude : magnitude;
}

// x moved by up to four ulps either way.
double nudged(Random& random, double x) {
  const int steps = static_cast<int>(random() % 9) - 4;
  for (int i = 0; i < std::abs(steps); ++i)
    x = std::nextafter(x, steps < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
  return x;
}

// The values every operation also meets.
constexpr std::array kSpecial{0.0,
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              1.0,
                              0.8,
                              7.8125,
                              15.625,
                              500.0 / 2147483647.0,
                              500.0 / 2147483648.0,
                              -500.0 / 2147483648.0,
                              -500.0 / 2147483649.0};

// An integer where the 32-bit limits lie, or anywhere up to 2^40 either way.
std::int64_t integerTarget(Random& random) {
  constexpr std::array<std::int64_t, 6> limits{2147483647, 2147483648, 2147483646, -2147483648, -2147483649, -2147483647};
  if (random() % 8 == 0) return limits[random() % limits.size()];
  return signedLogUniform(random, 40);
}

// A double: one of the specials, any bit pattern, or a hard case that
// `hard` makes.
double mixed(Random& random, const std::function<double(Random&)>& hard) {
  switch (random() % 8) {
    case 0: return kSpecial[random() % kSpecial.size()];
    case 1: return anyBits(random);
    default: return hard(random);
  }
}

// Runs `agrees` over kInputs inputs that `input` describes; fails with the
// first few disagreements.
void expectAgreement(const std::function<bool(Random&, std::string&)>& agrees) {
  Random random(20261213);
  int disagreements = 0;
  std::string shown;
  for (int i = 0; i < kInputs; ++i) {
    std::string input;
    if (agrees(random, input)) continue;
    if (++disagreements <= 5) shown += "  " + input + "\n";
  }
  EXPECT_EQ(disagreements, 0) << "the formats disagree on:\n" << shown;
}

std::string show(double x) {
  std::ostringstream text;
  text << std::hexfloat << x << " (" << std::defaultfloat << std::setprecision(17) << x << ")";
  return text.str();
}

TEST(ExtendedFormats, IndexFromSeconds) {
  expectAgreement([](Random& random, std::string& input) {
    // 500 / T2 within a few ulps of an integer, the 32-bit limits among them.
    const double T2 = mixed(random, [](Random& r) { return nudged(r, 500.0 / static_cast<double>(integerTarget(r))); });
    input = "T2 = " + show(T2);
    return formats::indexFromSecondsAgrees(T2);
  });
}

TEST(ExtendedFormats, RoundedProduct) {
  expectAgreement([](Random& random, std::string& input) {
    const auto b = static_cast<std::int32_t>(random() % 4 == 0 ? static_cast<std::int64_t>(random())
                                                                : signedLogUniform(random, 31));
    const double a = mixed(random, [b](Random& r) {
      // A product within a few ulps of a tie n + 1/2, or exactly on one
      // where b is a power of two.
      const double tie = static_cast<double>(integerTarget(r)) + 0.5;
      return nudged(r, tie / static_cast<double>(b == 0 ? 1 : b));
    });
    input = "a = " + show(a) + ", b = " + std::to_string(b);
    return formats::roundedProductAgrees(a, b);
  });
}

TEST(ExtendedFormats, IndexFromThreadSeconds) {
  expectAgreement([](Random& random, std::string& input) {
    const auto threads = static_cast<std::int32_t>(random() % 4 == 0 ? static_cast<std::int64_t>(random())
                                                                      : static_cast<std::int64_t>(random() % 1024) + 1);
    const double T = mixed(random, [threads](Random& r) {
      return nudged(r, 500.0 * threads / static_cast<double>(integerTarget(r)));
    });
    input = "threads = " + std::to_string(threads) + ", T = " + show(T);
    return formats::indexFromThreadSecondsAgrees(threads, T);
  });
}

TEST(ExtendedFormats, RoundedSquareRoot) {
  expectAgreement([](Random& random, std::string& input) {
    std::uint64_t x = random();
    if (random() % 4 != 0) {
      // Next to (k + 1/2)^2 = k^2 + k + 1/4, where the root is nearly a tie,
      // or next to a square.
      const std::uint64_t k = logUniform(random, 32) - 1;
      const std::uint64_t near = k * k + ((random() & 1) ? k : 0);
      x = near + (random() % 7) - 3;
    }
    input = "x = " + std::to_string(x);
    return formats::roundedSquareRootAgrees(x);
  });
}

TEST(ExtendedFormats, ClockConversions) {
  expectAgreement([](Random& random, std::string& input) {
    const std::int64_t perSecond = random() % 4 == 0 ? static_cast<std::int64_t>(std::pow(10, random() % 19))
                                                     : static_cast<std::int64_t>(logUniform(random, 63));
    const std::int64_t count = signedLogUniform(random, 63);
    const auto ticks = static_cast<std::uint32_t>(random());
    const double factor = random() % 4 == 0 ? anyBits(random) : 1.0 / static_cast<double>(perSecond);
    input = "perSecond = " + std::to_string(perSecond) + ", count = " + std::to_string(count) +
            ", factor = " + show(factor) + ", ticks = " + std::to_string(ticks);
    return formats::reciprocalAgrees(perSecond) && formats::scaledCountAgrees(count, factor) &&
           formats::ticksInSecondsAgrees(ticks);
  });
}

TEST(ExtendedFormats, Difference) {
  expectAgreement([](Random& random, std::string& input) {
    const double later = mixed(random, [](Random& r) { return static_cast<double>(logUniform(r, 62)) * 1e-9; });
    // The earlier reading close to the later, or orders of 2 below it,
    // where the difference needs rounding.
    const int shift = static_cast<int>(random() % 80);
    const double earlier =
        random() % 2 == 0 ? nudged(random, later) : std::ldexp(static_cast<double>(random() >> 11), -53 - shift) * later;
    input = "later = " + show(later) + ", earlier = " + show(earlier);
    return formats::differenceAgrees(later, earlier);
  });
}

TEST(ExtendedFormats, OneThousandthIsTheHardwareConstant) {
  EXPECT_EQ(extended::oneThousandth<long double>(), 0.001L);
  EXPECT_EQ(extended::oneThousandth<SoftwareExtended>(), SoftwareExtended(0.001L));
}

#else

TEST(ExtendedFormats, NeedTheHardwareFormat) {
  GTEST_SKIP() << "long double is not the x87 format here: there is no hardware to compare the software with";
}

#endif

}  // namespace
