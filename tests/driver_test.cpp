#include "app/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/numeric.h"
#include "screen/headless_host.h"
#include "tests/environment_guard.h"
#include "tests/phase_one_table.h"

namespace {

// Keys without a character queue 255 + 256 x k and read as two bytes.
constexpr int kUp = 255 + 256 * 72;
constexpr int kPageDown = 255 + 256 * 81;  // its second byte is "Q"
constexpr int kInsert = 255 + 256 * 82;    // its second byte is "R"
constexpr int kClose = 255 + 256 * 107;

constexpr double kStandInSeconds = 2.0;
constexpr std::int32_t kStandInIndex = 250;  // floor(500 / 2.0)

// Far longer than any screen takes to draw, so that each scripted key comes
// while the program waits for one.
constexpr std::int64_t kKeyGapMs = 100'000;

struct Outcome {
  int runs;                     // calls of the kernel
  std::optional<int> exitCode;  // none: still waiting for a key at the end
};

// A program on the headless host with a stand-in kernel that takes
// kStandInSeconds.
struct Session {
  // Types `keys` kKeyGapMs apart, the first kKeyGapMs after start, and plays
  // the program until it ends or waits for a key that never comes. onRun is
  // called inside the kernel with the number of the run.
  Outcome play(const std::vector<int>& keys, const std::function<void(int)>& onRun = {}) {
    for (std::size_t i = 0; i < keys.size(); ++i) host.typeKeyAt(kKeyGapMs * (1 + std::int64_t(i)), keys[i]);
    host.setVirtualLimitMs(kKeyGapMs * (2 + std::int64_t(keys.size())));
    int runs = 0;
    const PrimeKernel standIn = [&](std::vector<std::int32_t>& P) {
      EXPECT_EQ(&P, &state.primeTable);
      ++runs;
      if (onRun) onRun(runs);
      P = phaseOneTable();
      return KernelResult{kStandInSeconds, primesCounted(runs)};
    };
    try {
      runVorlandine(screen, state, standIn);
    } catch (const ProgramExit& exit) {
      return {runs, exit.code};
    } catch (const VirtualTimeout&) {
      return {runs, std::nullopt};
    }
  }

  // The count the stand-in returns in each run; right by default.
  std::function<std::int64_t(int run)> primesCounted = [](int) { return 1'000'000; };
  HeadlessHost host;
  Screen screen{host};
  AppState state;
};

struct KeyCase {
  const char* what;
  std::vector<int> keysDuringFirstRun;
  std::vector<int> keys;  // the first one meets the start prompt
  int runs;
  std::optional<int> exitCode;
};

const KeyCase kKeyCases[] = {
    {"a lone R after the results is discarded", {}, {'s', 'R'}, 1, std::nullopt},
    {"a second R restarts at the start prompt", {}, {'s', 'R', 'R', 's'}, 2, std::nullopt},
    {"lower-case r restarts like R", {}, {'s', 'r', 'r', 's'}, 2, std::nullopt},
    {"X then R restarts", {}, {'s', 'x', 'R', 's'}, 2, std::nullopt},
    {"X X R R restarts once", {}, {'s', 'x', 'x', 'R', 'R', 's'}, 2, std::nullopt},
    {"X X R: the R is discarded", {}, {'s', 'x', 'x', 'R', 's'}, 1, std::nullopt},
    {"Q after a discarded key ends the program", {}, {'s', 'x', 'Q'}, 1, 0},
    {"lower-case q ends the program like Q", {}, {'s', 'x', 'q'}, 1, 0},
    {"a lone Q after the results is discarded", {}, {'s', 'Q'}, 1, std::nullopt},
    {"the key that starts the run is no command", {}, {'q'}, 1, std::nullopt},
    {"after V the R is discarded", {}, {'s', 'x', 'V', 'R', 's'}, 1, std::nullopt},
    {"after V a command takes two presses", {}, {'s', 'x', 'V', 'x', 'R', 's'}, 2, std::nullopt},
    {"a key without a character starts the run", {}, {kUp, 'x', 'q'}, 1, 0},
    {"the close request starts the run", {}, {kClose, 'x', 'q'}, 1, 0},
    {"the close request never ends the program", {}, {kClose, kClose, kClose, kClose, kClose}, 1, std::nullopt},
    {"Page Down does not act as Q", {}, {'s', 'x', kPageDown}, 1, std::nullopt},
    {"Insert does not act as R", {}, {'s', 'x', kInsert, 's'}, 1, std::nullopt},
    {"keys typed during the run are read afterwards", {'x', 'q'}, {'s'}, 1, 0},
    {"a q typed during the run is the discarded key", {'q'}, {'s'}, 1, std::nullopt},
};

TEST(Driver, FollowsTheKeyRules) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    Session session;
    const Outcome outcome = session.play(c.keys, [&](int run) {
      if (run == 1)
        for (int key : c.keysDuringFirstRun) session.host.typeKey(key);
    });
    EXPECT_EQ(outcome.runs, c.runs);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
  }
}

// A run that counted wrong has no score: its indexes are the value of an
// index that cannot be had, below every reference processor, and the next
// right run scores as usual.
TEST(Driver, ARunWithWrongWorkNeverRanksAsAScore) {
  test_environment::EnvironmentGuard processors("NUMBER_OF_PROCESSORS", "4");
  Session session;
  session.primesCounted = [](int run) { return run == 1 ? 999'999 : 1'000'000; };
  AppState afterFirstRun;
  const Outcome outcome = session.play({'s', 'x', 'R', 's'}, [&](int run) {
    if (run == 2) afterFirstRun = session.state;
  });
  ASSERT_EQ(outcome.runs, 2);
  EXPECT_EQ(afterFirstRun.singleThreadIndex, kNoScore);
  EXPECT_EQ(afterFirstRun.scoreTable.scores[0], kNoScore);
  EXPECT_EQ(afterFirstRun.theoreticalIndex, kNoScore);
  EXPECT_EQ(session.state.singleThreadIndex, kStandInIndex);
  EXPECT_EQ(session.state.theoreticalIndex, 4 * kStandInIndex);
}

TEST(Driver, VTypesOutTheListing) {
  Session session;
  const Outcome outcome = session.play({'s', 'x', 'V'});
  EXPECT_EQ(outcome.runs, 1);
  EXPECT_EQ(outcome.exitCode, std::nullopt);
  EXPECT_FALSE(session.state.listingLines[0].empty());
  EXPECT_TRUE(session.state.listingLines[48].empty());
  EXPECT_EQ(session.state.bannerOrigin.top, 40);
  EXPECT_EQ(session.state.bannerOrigin.left, 25);
}

TEST(Driver, RestartSkipsStartUpAndIntroAndKeepsTheLastScore) {
  test_environment::EnvironmentGuard processors("NUMBER_OF_PROCESSORS", "4");
  Session session;
  AppState& state = session.state;
  AppState atSecondRun;
  // A key 1 ms after the restarting R: a replayed intro would take it in a
  // caption pause, and the start prompt would then wait for another.
  session.host.typeKeyAt(3 * kKeyGapMs + 1, 's');
  const Outcome outcome = session.play({'s', 'x', 'R'}, [&](int run) {
    if (run == 1) {
      EXPECT_EQ(state.processorCountText, "4");
      for (const Text& label : state.scoreTable.labels) EXPECT_FALSE(label.empty());
      // Marks every reference row: a table filled afresh would lose the mark.
      for (int row = 1; row < 20; ++row) state.scoreTable.labels[row] += '*';
      processors.set("64");
    } else {
      atSecondRun = state;
    }
  });
  ASSERT_EQ(outcome.runs, 2);
  EXPECT_EQ(atSecondRun.processorCountText, "4");
  for (int row = 1; row < 20; ++row) EXPECT_EQ(atSecondRun.scoreTable.labels[row].back(), '*') << row;
  // The charts ordered copies: the table keeps the built-in order.
  ScoreTable builtIn;
  fillScoreTable(builtIn);
  for (int row = 1; row < 20; ++row) EXPECT_EQ(atSecondRun.scoreTable.scores[row], builtIn.scores[row]) << row;
  // The run panel's banner is where the driver last put it.
  EXPECT_EQ(atSecondRun.bannerOrigin.top, 60);
  EXPECT_EQ(atSecondRun.bannerOrigin.left, 53);
  EXPECT_EQ(atSecondRun.scoreTable.scores[0], kStandInIndex);
  EXPECT_EQ(state.singleThreadIndex, kStandInIndex);
  EXPECT_EQ(state.theoreticalIndex, 4 * kStandInIndex);
}

// The intro fades in over 0 to 1530 ms, pauses 500 and 1000 ms for its
// captions until 3030 ms, then fades out until 4560 ms; only the caption
// pauses notice a key.
struct IntroKeyCase {
  const char* what;
  std::int64_t introKeyAtMs;
  std::vector<int> keys;
  bool runStartsBeforeTheFirstKey;
};

const IntroKeyCase kIntroKeyCases[] = {
    // The caption pause takes the key's notice, so the start prompt waits for
    // a new key; the intro key is the one the start gate takes, and the new
    // one is then the discarded key after the results.
    {"a key during the fade-in", 1000, {'s', 'q'}, false},
    {"a key during the captions", 2500, {'s', 'q'}, false},
    // Nothing notices it before the start prompt, which lets it through at
    // once and takes it.
    {"a key during the fade-out", 3500, {'x', 'q'}, true},
};

TEST(Driver, IntroKeyEitherShortensACaptionOrPassesTheStartPrompt) {
  for (const IntroKeyCase& c : kIntroKeyCases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.host.typeKeyAt(c.introKeyAtMs, 'k');
    std::int64_t runAtMs = -1;
    const Outcome outcome = session.play(c.keys, [&](int) { runAtMs = session.host.nowMs(); });
    EXPECT_EQ(outcome.runs, 1);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(runAtMs < kKeyGapMs, c.runStartsBeforeTheFirstKey) << runAtMs;
  }
}

}  // namespace
