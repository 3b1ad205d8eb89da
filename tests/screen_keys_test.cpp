// Keys, waits, pauses, the beep, the end of the program, a window that cannot
// be opened, and the text helpers, on the virtual time of the headless host.

#include <string>
#include <vector>

#include "tests/screen_fixture.h"

namespace {

// Codes of the form 255 + 256 * n are keys without a character. readKey gives them as the two
// bytes 0xFF and n, so kClose reads as "\xFFk" and kUp as "\xFFH".
constexpr int kClose = 255 + 256 * 107;
constexpr int kUp = 255 + 256 * 72;

using Sleeps = std::vector<int>;

TEST_F(ScreenTest, ReadKeyReturnsEachKeyAsItsBytesAndNeverWaits) {
  const struct {
    int code;
    std::string text;
  } keys[] = {{'A', "A"},  {'q', "q"},        {13, "\r"},          {176, "\xB0"},
              {kUp, "\xFFH"}, {kClose, "\xFFk"}, {255 + 256 * 134, "\xFF\x86"}};
  for (const auto& k : keys) host.typeKey(k.code);
  for (const auto& k : keys) EXPECT_EQ(screen.readKey(), k.text) << k.code;
  EXPECT_EQ(screen.readKey(), "");
  // No sleep is recorded, so readKey returned at once both with keys queued and on the empty
  // queue.
  EXPECT_EQ(host.sleeps(), Sleeps{});
}

// Sixteen unread keys leave fifteen in the queue, and the one dropped is the oldest, 'a'.
TEST_F(ScreenTest, SixteenUnreadKeysLeaveTheLastFifteenInOrder) {
  for (char c = 'a'; c <= 'p'; ++c) host.typeKey(c);
  for (char c = 'b'; c <= 'p'; ++c) EXPECT_EQ(screen.readKey(), std::string(1, c));
  EXPECT_EQ(screen.readKey(), "");
}

enum class Wait { kGetKey, kWaitForKey };

struct WaitCase {
  const char* name;
  Wait wait;
  int keyAt;  // virtual ms from the start of the wait; -1: typed just before it
  Sleeps sleeps;
};

// getKey sleeps 20 ms between looks and waitForKey 50 ms, and each returns at its first look at or
// after the key. A key at 50 ms is seen at 60, after three 20 ms sleeps. A key at 100 ms is seen
// at the look right after the second 50 ms sleep.
const WaitCase kWaitCases[] = {
    {"getKey takes a queued key at once", Wait::kGetKey, -1, {}},
    {"getKey looks every 20 ms", Wait::kGetKey, 50, {20, 20, 20}},
    {"getKey looks again 20 ms later", Wait::kGetKey, 70, {20, 20, 20, 20}},
    {"waitForKey notices an earlier key at once", Wait::kWaitForKey, -1, {}},
    {"waitForKey looks every 50 ms", Wait::kWaitForKey, 120, {50, 50, 50}},
    {"waitForKey sees a key typed on its step", Wait::kWaitForKey, 100, {50, 50}},
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTest : public ScreenTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ReturnsAtTheFirstLookAfterTheKey) {
  const WaitCase& c = GetParam();
  host.typeKey('z');
  // Typing and reading 'z' leaves the queue empty before the key under test is placed.
  screen.readKey();
  if (c.keyAt < 0)
    host.typeKey(kUp);
  else
    host.typeKeyAt(host.nowMs() + c.keyAt, kUp);
  host.clearSleeps();

  if (c.wait == Wait::kGetKey) {
    EXPECT_EQ(screen.getKey(), kUp);
    EXPECT_EQ(screen.readKey(), "");
  } else {
    screen.waitForKey();
    // waitForKey consumes the arrival flag but leaves the key queued for readKey.
    EXPECT_FALSE(screen.keys().testAndClearArrived());
    EXPECT_EQ(screen.readKey(), "\xFFH");
  }
  EXPECT_EQ(host.sleeps(), c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& c) { return caseName(c.param.name); });

constexpr int kNoKey = -2;
constexpr int kBefore = -1;

struct PauseCase {
  int ms;
  int keyAt;  // virtual ms from the start of the pause, kBefore or kNoKey
  Sleeps sleeps;
  bool flagLeftSet;
};

const Sleeps k20Steps(20, 50);

// A pause under 100 ms sleeps once for the whole time and never looks for a key, so the flag stays
// set. From 100 ms up, it looks at the start and after each 50 ms step while more than 50 ms
// remain. For example, pause(130) with a key at 60 looks at 0 and 50 and finds nothing; at 100
// only 30 ms remain, so it sleeps 50, 50, 30 and leaves the flag set. With a key at 40, the look
// at 50 finds it and stops the pause.
const PauseCase kPauseCases[] = {
    {0, kNoKey, {}, false},
    {-5, kBefore, {}, true},
    {1, kNoKey, {1}, false},
    {30, 10, {30}, true},
    {30, kBefore, {30}, true},
    {99, kBefore, {99}, true},
    {100, kNoKey, {50, 50}, false},
    {100, kBefore, {}, false},
    {100, 10, {50, 50}, true},
    {101, kNoKey, {50, 50, 1}, false},
    {130, 40, {50}, false},
    {130, 60, {50, 50, 30}, true},
    {150, 60, {50, 50, 50}, true},
    {500, 120, {50, 50, 50}, false},
    {500, 399, Sleeps(8, 50), false},
    {500, 401, Sleeps(10, 50), true},
    {1000, kBefore, {}, false},
    {1000, kNoKey, k20Steps, false},
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << "pause(" << c.ms << "), key at " << c.keyAt;
}

class PauseTest : public ScreenTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, WaitsInTheRightStepsAndStopsOnlyForAKeyBeforeTheLast50Ms) {
  const PauseCase& c = GetParam();
  if (c.keyAt == kBefore) host.typeKey('k');
  if (c.keyAt >= 0) host.typeKeyAt(host.nowMs() + c.keyAt, 'k');

  screen.pause(c.ms);

  EXPECT_EQ(host.sleeps(), c.sleeps);
  EXPECT_EQ(screen.keys().testAndClearArrived(), c.flagLeftSet);
  // Whether or not it cut the pause, the key stays queued.
  EXPECT_EQ(screen.readKey(), c.keyAt == kNoKey ? "" : "k");
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const auto& c) {
                           const int key = c.param.keyAt;
                           const int ms = c.param.ms;
                           // Test names allow only letters, digits and underscores, so a negative
                           // length is spelled with "pauseMinus".
                           return (ms < 0 ? "pauseMinus" : "pause") + std::to_string(ms < 0 ? -ms : ms) + "_" +
                                  (key == kNoKey ? std::string("noKey")
                                   : key == kBefore ? std::string("keyBefore")
                                                    : "keyAt" + std::to_string(key));
                         });

// A key already taken by readKey does not cut the pause, so all twenty 50 ms steps run.
TEST_F(ScreenTest, AKeyReadBeforeALongPauseDoesNotCutIt) {
  host.typeKey('k');
  EXPECT_EQ(screen.readKey(), "k");
  host.clearSleeps();
  screen.pause(1000);
  EXPECT_EQ(host.sleeps(), k20Steps);
}

// The key that cut the pause stays queued but is no longer news: waitForKey
// waits for the next one, and getKey still takes the older key first.
TEST_F(ScreenTest, AfterAPauseIsCutWaitForKeyWaitsForAFurtherKey) {
  host.typeKeyAt(120, 'a');
  host.typeKeyAt(1000, 'b');
  screen.pause(500);
  // The key at 120 ms is found at the look after the third step, t = 150. getKey below still
  // returns it before 'b', the key that waitForKey returned for.
  EXPECT_EQ(host.nowMs(), 150);
  screen.waitForKey();
  EXPECT_GE(host.nowMs(), 1000);
  EXPECT_EQ(screen.getKey(), 'a');
  EXPECT_EQ(screen.readKey(), "b");
  EXPECT_EQ(screen.readKey(), "");
}

TEST_F(ScreenTest, BeepIsOneToneOf250Ms) {
  screen.beep();
  EXPECT_EQ(host.tones(), 1);
  EXPECT_EQ(host.sleeps(), Sleeps{-250});
}

TEST_F(ScreenTest, EndProgramEndsTheProcessWithItsCode) {
  for (int code : {0, 3}) {
    try {
      // endProgram throws ProgramExit carrying the code, so the test catches it and goes on to the
      // next code.
      screen.endProgram(code);
      ADD_FAILURE() << "endProgram returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, code);
    }
  }
}

TEST(ScreenOpenFailure, SaysWhyOnStandardErrorAndExitsWithCode1) {
  HeadlessHost host;
  host.failWindow("no display");
  Screen screen(host);
  ::testing::internal::CaptureStderr();
  int code = -1;
  try {
    screen.openScreen(1024, 600, 16);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  // The failure reaches standard error as a fixed prefix followed by the host's reason, and the
  // exit code is 1.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlandine: cannot open the window: no display\n");
  EXPECT_EQ(code, 1);
}

// toUpper changes only the ASCII letters a to z. Neighbours such as '`', '{', '@' and '[' stay as
// they are, as do digits and bytes from 0x80 up. The second byte of a two-byte key is raised like
// any other, so "\xFFk" becomes "\xFFK". spaces with a negative count gives an empty string.
TEST(TextHelpers, SpacesAndToUpper) {
  EXPECT_EQ(spaces(-1), "");
  EXPECT_EQ(spaces(0), "");
  EXPECT_EQ(spaces(3), "   ");
  const struct {
    std::string in, out;
  } upper[] = {
      {"q", "Q"},
      {"\xFFk", "\xFFK"},
      {"azAZ`{@[09", "AZAZ`{@[09"},
      {"\xE1\xE4\xF1\xB0\xFE", "\xE1\xE4\xF1\xB0\xFE"},
      {"", ""},
  };
  for (const auto& u : upper) EXPECT_EQ(toUpper(u.in), u.out);
}

}  // namespace
