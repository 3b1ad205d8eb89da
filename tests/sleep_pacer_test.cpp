/*
 * Checks that SleepPacer measures a sleep from the previous due time when the sleep starts at most
 * 2 ms after it, so lateness is taken off that sleep, and measures it from the start time
 * otherwise. The cases sit either side of that 2 ms limit, and the loop checks that steady
 * lateness never adds up.
 */
#include "screen/sleep_pacer.h"

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

struct PacedCase {
  const char* name;
  microseconds startAfterPreviousDue;  // when the second sleep starts
  microseconds expectedSecondLasts;
};

class SleepPacerTest : public testing::TestWithParam<PacedCase> {};

TEST_P(SleepPacerTest, SecondSleepOfTenMilliseconds) {
  SleepPacer<Clock> pacer;
  const Clock::time_point start{};
  const Clock::time_point firstDue = pacer.dueFor(10, start);
  ASSERT_EQ(firstDue, start + milliseconds(10));
  const Clock::time_point secondStart = firstDue + GetParam().startAfterPreviousDue;
  EXPECT_EQ(pacer.dueFor(10, secondStart) - secondStart, GetParam().expectedSecondLasts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepPacerTest,
    testing::Values(PacedCase{"onTime", microseconds(0), microseconds(10000)},
                    PacedCase{"wokeLateTakenOff", microseconds(300), microseconds(9700)},
                    PacedCase{"atTheCarryLimit", microseconds(2000), microseconds(8000)},
                    PacedCase{"workInBetweenMeasuredFromNow", microseconds(2001), microseconds(10000)},
                    PacedCase{"longAfter", microseconds(5'000'000), microseconds(10000)}),
    [](const testing::TestParamInfo<PacedCase>& param) { return param.param.name; });

TEST(SleepPacer, ARunOfBackToBackSleepsKeepsItsSum) {
  SleepPacer<Clock> pacer;
  Clock::time_point now{};
  const Clock::time_point start = now;
  // Each sleep starts 250 µs past the previous due time, within the limit, so due times fall on
  // exact 10 ms steps. The 2175th due time is at 21750 ms, and the last late wake-up adds 250 µs.
  for (int i = 0; i < 2175; ++i) now = pacer.dueFor(10, now) + microseconds(250);  // every wake-up 0.25 ms late
  EXPECT_EQ(now - start, milliseconds(21750) + microseconds(250));
}

}  // namespace
