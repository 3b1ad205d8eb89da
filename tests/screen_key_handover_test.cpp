// Keys handed over from the window side on a thread of its own while the
// program thread takes them: the key queue and its flag under one lock.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "screen/headless_host.h"
#include "screen/screen.h"

namespace {

// Characters and keys without one, in turn.
int keyCode(int i) { return i % 2 == 0 ? 1 + i % 254 : 255 + 256 * (i % 256); }

int codeOfText(const Text& key) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(key[i]); };
  return key.size() == 1 ? byte(0) : byte(0) + 256 * byte(1);
}

// The typist never lets the queue fill up, so no key may be dropped: every
// key typed must come out once, in the order typed, whichever way the program
// takes it.
TEST(ScreenKeyHandover, KeysTypedOnAnotherThreadAllArriveInOrder) {
  constexpr int kKeys = 1000;
  HeadlessHost host;
  host.setVirtualLimitMs(INT64_MAX / 2);
  Screen screen(host);
  screen.openScreen(1024, 600, 16);

  std::thread typist([&] {
    for (int i = 0; i < kKeys; ++i) {
      // Only this thread pushes, so the room seen here cannot shrink before
      // the push.
      while (screen.keys().size() >= KeyQueue::kCapacity) std::this_thread::yield();
      screen.keys().push(keyCode(i));
    }
  });

  std::vector<int> taken;
  while (static_cast<int>(taken.size()) < kKeys) {
    if (taken.size() % 2 == 0) {
      taken.push_back(screen.getKey());
    } else {
      const Text key = screen.readKey();
      if (!key.empty()) taken.push_back(codeOfText(key));
    }
  }
  typist.join();

  std::vector<int> typed;
  for (int i = 0; i < kKeys; ++i) typed.push_back(keyCode(i));
  EXPECT_EQ(taken, typed);
  EXPECT_EQ(screen.readKey(), "");
}

}  // namespace
