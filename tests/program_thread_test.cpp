#include "screen/program_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// A window side that records which thread did what.
struct RecordingSide : WindowSide {
  bool opens = true;
  std::thread::id openedOn;
  std::atomic<int> serves{0};
  int servesBeforeOpen = -1;
  int closes = 0;

  bool openWindow(const WindowRequest& request, std::string& reason) override {
    openedOn = std::this_thread::get_id();
    servesBeforeOpen = serves;
    if (!opens) reason = "no screen for " + std::to_string(request.width) + "x" + std::to_string(request.height);
    return opens;
  }
  void serveWindow() override {
    ++serves;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void closeWindow() override { ++closes; }
};

TEST(ProgramThread, TheWindowIsOpenedOnTheThreadThatServesItAndServedOnlyOnceOpen) {
  for (const bool opens : {true, false}) {
    RecordingSide side;
    side.opens = opens;
    ProgramThread threads(side);
    bool opened = !opens;
    std::string reason;
    std::thread::id programOn;
    const int code = threads.run([&] {
      programOn = std::this_thread::get_id();
      opened = threads.openWindow({1024, 600, nullptr, nullptr}, reason);
      // The window side keeps serving while the program goes on.
      if (opened)
        while (side.serves < 3) std::this_thread::yield();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opened, opens);
    EXPECT_EQ(reason, opens ? "" : "no screen for 1024x600");
    EXPECT_EQ(side.openedOn, std::this_thread::get_id());
    EXPECT_NE(programOn, std::this_thread::get_id());
    EXPECT_EQ(side.servesBeforeOpen, 0);
    if (!opens) {
      EXPECT_EQ(side.serves, 0);
    }
    EXPECT_EQ(side.closes, 1);
  }
}

TEST(ProgramThread, AProgramThatThrowsEndsWithCode1AndSaysWhy) {
  RecordingSide side;
  ProgramThread threads(side);
  testing::internal::CaptureStderr();
  const int code = threads.run([] { throw std::runtime_error("out of memory for the prime table"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vorlandine: out of memory for the prime table\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(side.closes, 1);
}

TEST(ProgramThreadDeathTest, ExitProcessFromTheProgramEndsTheProcessWithItsCode) {
  // The child is forked, not the test binary started again: under qemu-user
  // (the ARM64 build's tests) an emulated program cannot start another. The
  // threads of the statement start in the child.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        RecordingSide side;
        ProgramThread threads(side);
        threads.run([&] {
          std::string reason;
          threads.openWindow({8, 8, nullptr, nullptr}, reason);
          threads.exitProcess(7);
        });
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
