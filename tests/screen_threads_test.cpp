// The two sides of the screen on two real threads: a window thread types keys
// into the key queue and copies the frame out, as the window host does, while
// the program thread draws and takes keys with every waiting operation. Run
// under ThreadSanitizer, these show that the frame, the key queue and the
// key-arrived flag are shared safely; on any build they show that keys keep
// their order and that the window never sees half a drawing operation.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "screen/screen.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

// A host with real time: each sleep lasts a brief real moment (whatever was
// asked), so the waits interleave with the window thread quickly.
class RealTimeHost : public Host {
 public:
  bool openWindow(int, int, SharedFrame&, KeyQueue&, std::string&) override { return true; }
  void sleepMs(int) override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
  void tone(int, int) override {}
  bool counterFrequency(std::int64_t& perSecond) override {
    perSecond = 1'000'000'000;
    return true;
  }
  std::int64_t counterValue() override {
    return std::chrono::steady_clock::now().time_since_epoch().count();
  }
  std::uint32_t tickCountMs() override { return 0; }
  [[noreturn]] void exitProcess(int) override { std::abort(); }
};

struct ThreadedScreen : ::testing::Test {
  ThreadedScreen() { screen.openScreen(kWidth, kHeight, 16); }
  RealTimeHost host;
  Screen screen{host};
};

// Keys 1 to kKeys are typed while the program draws and takes keys in turn
// with readKey, getKey, waitForKey and long pauses. The queue may drop keys
// when the program is busy, but what it takes comes in typing order, and
// the last key typed is never lost.
TEST_F(ThreadedScreen, KeysTypedWhileTheProgramDrawsArriveInOrder) {
  constexpr int kKeys = 250;
  std::atomic<int> typed{0};
  std::atomic<bool> programDone{false};

  std::thread window([&] {
    std::uint64_t seen = 0;
    std::vector<std::uint16_t> shown;
    while (!programDone.load()) {
      // Counted before it is pushed: a program that sees fewer than kKeys
      // typed can count on one more push.
      if (typed.load() < kKeys) screen.keys().push(typed.fetch_add(1) + 1);
      if (screen.frame().copyIfChanged(seen, shown)) {
        EXPECT_EQ(shown.size(), std::size_t{kWidth * kHeight});
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  std::vector<int> taken;
  auto take = [&](int code) {
    if (code != 0) taken.push_back(code);
  };
  for (int step = 0; taken.empty() || taken.back() != kKeys; ++step) {
    screen.setColor(0xFF000000u + static_cast<Color>(step * 0x010203), 0xFF000000);
    screen.locate(1 + step % 75, 1);
    screen.printText("step " + std::to_string(step), step % 2 == 0);
    screen.drawBox(step % 900, 10, 1100 - step % 900, 590, 0xAAAA);
    screen.drawText(step % 1030 - 8, step % 610 - 4, "VORLANdine");
    screen.fillCells(70, 1 + step % 128, 73, 1 + step % 128, 219);
    switch (step % 4) {
      case 0: {
        const Text key = screen.readKey();
        take(key.empty() ? 0 : static_cast<std::uint8_t>(key[0]));
        break;
      }
      case 1:
        take(screen.getKey());
        break;
      case 2:
        // Only this thread clears the flag, so while keys remain to be
        // typed the wait is sure to end.
        if (typed.load() < kKeys) screen.waitForKey();
        break;
      default:
        screen.pause(150);
        break;
    }
  }
  programDone = true;
  window.join();

  ASSERT_FALSE(taken.empty());
  for (std::size_t i = 1; i < taken.size(); ++i) ASSERT_LT(taken[i - 1], taken[i]) << "key " << i;
  EXPECT_EQ(screen.readKey(), "");
}

// The program fills the whole grid in one print, alternating two colours; the
// window thread copies the frame over and over and must see each picture
// whole, never part old and part new.
TEST_F(ThreadedScreen, TheWindowSeesEachDrawingOperationWholeOrNotAtAll) {
  constexpr int kPictures = 12;
  constexpr std::array<Color, 2> kColours{0xFFFF3200, 0xFF1450C8};
  std::atomic<bool> programDone{false};

  std::thread window([&] {
    std::uint64_t seen = 0;
    std::vector<std::uint16_t> shown;
    while (!programDone.load()) {
      if (!screen.frame().copyIfChanged(seen, shown)) {
        std::this_thread::yield();
        continue;
      }
      const std::uint16_t first = shown.front();
      for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != first) {
          ADD_FAILURE() << "pixel " << i << " is 0x" << std::hex << shown[i] << ", pixel 0 is 0x" << first;
          return;
        }
    }
  });

  const Text wholeGrid(static_cast<std::size_t>(128 * 75), ' ');
  for (int picture = 0; picture < kPictures; ++picture) {
    screen.setColor(kColours[picture % 2], kColours[picture % 2]);
    screen.locate(1, 1);
    screen.printText(wholeGrid, false);
  }
  programDone = true;
  window.join();
  EXPECT_EQ(screen.frame().snapshot().back(), toPixel(kColours[(kPictures - 1) % 2]));
}

}  // namespace
