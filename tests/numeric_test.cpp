/*
 * These tests cover the numeric helpers. computeIndexes turns the time T2 into the single-thread
 * and theoretical indexes held in AppState. parseNumber reads a number from the start of a text,
 * in decimal or in the "&" forms. The tests also cover formatInt, the case-blind envValue lookup,
 * and SecondsClock reading a HostCounter over a headless host. Most tests are tables of an input
 * and its exact result, with kMin where the result is zero-derived, NaN or does not fit 32 bits.
 * The environment and the locale are put back after the tests that change them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "app/host_counter.h"
#include "app/numeric.h"
#include "screen/headless_host.h"
#include "tests/environment_guard.h"
#if defined(__x86_64__) || defined(__i386__)
#include "tests/x87_precision.h"
#endif

namespace {

// The result every out-of-range, zero or NaN case below expects.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Worked cases: T2 = 3.0 gives 500 / 3 = 166.67, which floors to 166; T2 = -4000 gives -0.125,
// which floors to -1.
TEST(ComputeIndexes, IndexIsTheFloorOfTheQuotientTimes500) {
  const struct {
    double T2;
    std::int32_t index;
  } cases[] = {
      {1.0, 500},   {0.5, 1000},  {2.0, 250},    {3.0, 166},
      {0.8, 624},   // 625 in double precision
      {7.8125, 63}, // 64 as 500 / T2 in one division
      {15.625, 31}, // 32 in double precision
      {0.0, kMin},  {-0.0, kMin}, {std::nan(""), kMin},
      {-1.0, -500}, {-4000.0, -1},  // the floor goes toward minus infinity
      {1e-300, kMin},               // finite, but far beyond 32 bits
      {0.000000233, 2145922746}, {0.000000232, kMin},
      {-0.000000233, -2145922747}, {-0.000000232, kMin},
  };
  for (const auto& c : cases) {
    // A fresh AppState for each case, so no result carries over from the case before.
    AppState state;
    computeIndexes(c.T2, state);
    EXPECT_EQ(state.singleThreadIndex, c.index) << "T2 = " << c.T2;
    // The same index must also land in row 0 of the score table.
    EXPECT_EQ(state.scoreTable.scores[0], c.index) << "T2 = " << c.T2;
  }
}

#if defined(__x86_64__) || defined(__i386__)
TEST(ComputeIndexes, HoldTheirPrecisionOnAThreadAtDoublePrecision) {
  x87::DoublePrecisionScoring seen;
  // scoreAtDoublePrecision is called on a newly started thread, and what it returns is handed to
  // expectExtendedScoring. This test is built only for x86 targets.
  std::thread([&] { seen = x87::scoreAtDoublePrecision(); }).join();
  x87::expectExtendedScoring(seen);
}
#endif

// The theoretical index is the parsed count times the index, rounded with ties to even. It is kMin
// when the product does not fit 32 bits or the count is infinite. Texts that parse to 0, such as
// "" or "two", give 0.
TEST(ComputeIndexes, TheoreticalIndexRoundsTheCountTimesTheIndexTiesToEven) {
  const struct {
    const char* processors;
    double T2;
    std::int32_t theoretical;
  } cases[] = {
      {"8", 1.0, 4000},
      {"", 1.0, 0},
      {"two", 1.0, 0},
      {"2.5", 500.0 / 3, 8},    // index 3: 7.5 goes to the even 8
      {"0.5", 100.0, 2},        // index 5: 2.5 goes to the even 2
      {"1.5", 500.0 / 3, 4},    // index 3: 4.5 goes to the even 4
      {"-2.5", 500.0 / 3, -8},  // -7.5 goes to the even -8
      {"8", 0.0, kMin},         // index -2147483648 times 8 does not fit
      {"1", 0.0, kMin},
      {"0", 0.0, 0},
      {"1e999", 1.0, kMin},     // an infinite count
      {"1e999", 0.0, kMin},     // infinity times -2147483648
      {"5000000", 1.0, kMin},   // 2.5e9 does not fit
  };
  for (const auto& c : cases) {
    AppState state;
    // The count is read from this text, so it must be set before computeIndexes runs.
    state.processorCountText = c.processors;
    computeIndexes(c.T2, state);
    EXPECT_EQ(state.theoreticalIndex, c.theoretical) << "\"" << c.processors << "\", T2 = " << c.T2;
  }
}

TEST(ParseNumber, ReadsTheNumberAtTheStartOfTheText) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0}, {"8", 8}, {"  12", 12}, {"4x", 4}, {"x4", 0}, {"1.5E1", 15}, {"1D2", 100},
      {"&H10", 16}, {"&h10", 16}, {"&O17", 15}, {"&o17", 15}, {"&B101", 5}, {"&b101", 5},
      {"&17", 15}, {"0x10", 0}, {"0X10", 0},
      // "&" forms: digits up to the first that is not one; none gives 0.
      {"&Hff", 255}, {"&HFFg1", 255}, {"&H", 0}, {"&O8", 0}, {"&B102", 2}, {"&8", 0}, {"&-5", 0},
      {"&", 0}, {"  &H1F", 31}, {"\t&H10", 0},
      // An over-long hexadecimal number wraps in unsigned 64-bit arithmetic.
      {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0}, {"&H10000000000000001", 1},
      // Decimal numbers: white space, a sign, point, fraction and exponent.
      {" \t\n\v\f\r7", 7}, {"-3.25", -3.25}, {"+2", 2}, {".5", 0.5}, {"5.", 5}, {".", 0}, {"-", 0},
      {"1e", 1}, {"1e+", 1}, {"1E-2", 0.01}, {"2d+3", 2000}, {"2D-1", 0.2}, {"1e0000000000000000000000002", 100},
      {"3 4", 3}, {"1,5", 1}, {"0.1", 0.1}, {"00012", 12}, {"\t0x10", 0}, {"-0x10", -0.0},
      {"1e999", std::numeric_limits<double>::infinity()}, {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0}, {"0e999999999999999999999", 0}, {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"1" + std::string(400, '0'), std::numeric_limits<double>::infinity()},
      {"0." + std::string(400, '0') + "1e400", 0.1},
      {"9007199254740993", 9007199254740992.0},  // halfway: ties to even
      {"9007199254740993.0000000000000000000001", 9007199254740994.0},  // just above halfway
      // Words and forms outside the grammar give 0.
      {"inf", 0}, {"-infinity", 0}, {"nan", 0}, {"NAN(1)", 0}, {"0x1p3", 0}, {"e5", 0}, {"d5", 0},
      {std::string("\0" "5", 2), 0}, {std::string("5\0" "5", 3), 5}, {"\xff\x80" "5", 0}, {"5\xe9", 5},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately; "-0x10" must
    // give -0.0.
    EXPECT_EQ(parseNumber(c.text), c.value) << "\"" << c.text << "\"";
    EXPECT_EQ(std::signbit(parseNumber(c.text)), std::signbit(c.value)) << "\"" << c.text << "\"";
  }
}

TEST(ParseNumber, TheDecimalPointIsAPointInEveryLocale) {
  // The current locale name is copied into a string, because a later setlocale call may overwrite
  // the buffer it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  bool tried = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    // Locales not installed on the machine are skipped; only those that load are tested.
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    tried = true;
    EXPECT_EQ(parseNumber("1.5"), 1.5) << name;
    EXPECT_EQ(parseNumber("1,5"), 1.0) << name;
  }
  // The locale is restored before any skip, so later tests run in the locale they started with.
  std::setlocale(LC_ALL, saved.c_str());
  if (!tried) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(FormatInt, WritesTheDecimalDigits) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{500, "500"}, {0, "0"}, {-1, "-1"}, {kMin, "-2147483648"}, {2147483647, "2147483647"}};
  for (const auto& c : cases) EXPECT_EQ(formatInt(c.value), c.text);
}

TEST(ProcessorCountVariable, EnvValueComparesNamesWithoutRegardToCase) {
  const test_environment::EnvironmentGuard variable("NUMBER_OF_PROCESSORS");
  // Nothing is set under any spelling yet, so the lookup gives an empty string.
  EXPECT_EQ(envValue("Number_of_Processors"), "");
  test_environment::setVariable("number_OF_processors", "6");
  EXPECT_EQ(envValue("Number_of_Processors"), "6");
  EXPECT_EQ(envValue("NUMBER_OF_PROCESSORS"), "6");
  // A prefix or a longer name does not match; the whole name must match, with case ignored.
  EXPECT_EQ(envValue("Number_of_Processor"), "");
  EXPECT_EQ(envValue("Number_of_ProcessorsX"), "");
  EXPECT_EQ(envValue(""), "");
}

TEST(SecondsClock, ReadsTheCounterTimesOneOverItsFrequency) {
  HeadlessHost host;
  HostCounter counter(host);
  SecondsClock clock(counter);
  const double start = clock.clockSeconds();
  host.sleepMs(1500);
  // A 1500 ms virtual sleep reads as exactly 1.5 s.
  EXPECT_DOUBLE_EQ(clock.clockSeconds() - start, 1.5);
}

TEST(SecondsClock, FallsBackToTheMillisecondTickCount) {
  HeadlessHost host;
  host.disableCounter();
  // The virtual limit is raised to 2^40 ms, above the 2^32 ms that the loops below sleep.
  host.setVirtualLimitMs(std::int64_t{1} << 40);
  HostCounter counter(host);
  SecondsClock clock(counter);
  host.sleepMs(250);
  EXPECT_DOUBLE_EQ(clock.clockSeconds(), 0.25);
  // The 32-bit tick count wraps after 2^32 ms; nothing corrects for it.
  for (int i = 0; i < 4; ++i) host.sleepMs(1 << 30);
  // 4 × 2^30 = 2^32 ms later, the reading is back at 0.25 s.
  EXPECT_DOUBLE_EQ(clock.clockSeconds(), 0.25);
}

TEST(SecondsClock, AsksForTheFrequencyOnlyOnce) {
  HeadlessHost host;
  host.setVirtualLimitMs(std::int64_t{1} << 40);
  HostCounter counter(host);
  SecondsClock clock(counter);
  clock.clockSeconds();
  // The counter is turned off only after the first reading, and the clock keeps using it.
  host.disableCounter();
  for (int i = 0; i < 4; ++i) host.sleepMs(1 << 30);
  // 2^32 ms = 4294967.296 s.
  EXPECT_DOUBLE_EQ(clock.clockSeconds(), 4294967.296);  // the counter does not wrap at 2^32 ms
}

}  // namespace
