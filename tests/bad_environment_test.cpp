// Hostile values of "Number_of_Processors": the whole program runs on the
// headless screen with a stand-in kernel, and the theoretical index must
// follow the fixed numeric rules while the results panel shows the value
// unchanged, byte for byte, cut off only by the right edge of the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "screen/headless_host.h"
#include "tests/results_text.h"

extern "C" char** environ;

namespace {

constexpr char kVariable[] = "Number_of_Processors";
constexpr double kStandInSeconds = 2.0;  // an index of 250

// Sets the variable for the life of the object, after removing every
// variable whose name differs from it only in case (the program finds those
// too); puts the old ones back at the end.
class ScopedProcessorCount {
 public:
  explicit ScopedProcessorCount(const std::string& value) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::size_t equals = text.find('=');
      if (equals != std::string_view::npos && sameName(text.substr(0, equals)))
        saved_.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    for (const auto& [name, old] : saved_) unsetenv(name.c_str());
    setenv(kVariable, value.c_str(), 1);
  }
  ~ScopedProcessorCount() {
    unsetenv(kVariable);
    for (const auto& [name, old] : saved_) setenv(name.c_str(), old.c_str(), 1);
  }

 private:
  static bool sameName(std::string_view name) {
    const std::string_view wanted(kVariable);
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
        return false;
    return true;
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The whole program on the headless screen: a key starts the run, then X and
// Q end it after the results, chart and command bar are drawn.
struct Session {
  std::vector<std::uint16_t> play() {
    for (const auto& [atMs, code] : {std::pair{100'000, 'k'}, {200'000, 'x'}, {300'000, 'q'}})
      host.typeKeyAt(atMs, code);
    host.setVirtualLimitMs(400'000);
    const PrimeKernel standIn = [](std::vector<std::int32_t>&) { return KernelResult{kStandInSeconds, 1'000'000}; };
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
    {"a 1 MB number", "3." + std::string(1024 * 1024 - 2, '3'), 833},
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
    const ScopedProcessorCount variable(bad.value);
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
