// Hostile values of "Number_of_Processors": the whole program runs on the
// headless screen with a stand-in kernel, and the theoretical index must
// follow the fixed numeric rules while the results panel shows the value
// unchanged, byte for byte, cut off only by the right edge of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "screen/headless_host.h"
#include "tests/environment_guard.h"
#include "tests/phase_one_table.h"
#include "tests/results_text.h"

namespace {

constexpr char kVariable[] = "Number_of_Processors";
constexpr double kStandInSeconds = 2.0;  // an index of 250

// The whole program on the headless screen: a key starts the run, then X and
// Q end it after the results, chart and command bar are drawn.
struct Session {
  std::vector<std::uint16_t> play() {
    for (const auto& [atMs, code] : {std::pair{100'000, 'k'}, {200'000, 'x'}, {300'000, 'q'}})
      host.typeKeyAt(atMs, code);
    host.setVirtualLimitMs(400'000);
    const PrimeKernel standIn = [](std::vector<std::int32_t>& P) {
      P = phaseOneTable();
      return KernelResult{kStandInSeconds, 1'000'000};
    };
    try {
      runVorlandine(screen, state, standIn);
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    return screen.frame().snapshot();
  }

  HeadlessHost host;
  Screen screen{host};
  AppState state;
};

std::string everyByteButZero() {
  std::string bytes;
  for (int b = 1; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct BadValue {
  const char* what;
  std::string value;
  std::int32_t theoreticalIndex;  // with an index of 250
};

const std::vector<BadValue> kBadValues = {
    // 3.333... with a million digits: parsed in full, shown to the edge.
    {"a 1 MB number (on Windows the longest it keeps)",
     "3." + std::string(std::min<std::size_t>(1024 * 1024, test_environment::kLongestValue) - 2, '3'), 833},
    {"bytes 0x01 to 0xFF", everyByteButZero(), 0},
    // A 160-bit number: far beyond any index, however it is read.
    {"&H and 40 digits", "&H123456789ABCDEF0123456789ABCDEF012345678", -2147483648},
    {"an infinite number", "1e999", -2147483648},
    {"not a number", "nan", 0},
    {"minus zero", "-0", 0},
    {"an empty value", "", 0},
};

TEST(BadEnvironment, TheCountIsComputedByTheRulesAndShownUnchanged) {
  for (const BadValue& bad : kBadValues) {
    SCOPED_TRACE(bad.what);
    const test_environment::EnvironmentGuard variable(kVariable, bad.value);
    Session session;
    const std::vector<std::uint16_t> frame = session.play();

    EXPECT_EQ(session.state.processorCountText, bad.value);
    EXPECT_EQ(session.state.singleThreadIndex, 250);
    EXPECT_EQ(session.state.theoreticalIndex, bad.theoreticalIndex);
    const std::string shown = results_text::theoreticalText(bad.theoreticalIndex, bad.value);
    EXPECT_EQ(frameDifference(results_text::expectedFrame(frame, shown), frame), "");
  }
}

}  // namespace
