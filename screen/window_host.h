#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/host.h"
#include "screen/program_thread.h"
#include "screen/sleep_pacer.h"

class KeyQueue;
class SharedFrame;

// What every real window does, whatever its window system: the window
// thread and the program thread (ProgramThread), back-to-back sleeps that
// keep their pace, the frame shown only when it changed and at most about 60
// times a second, and the beep's policy. A platform's host derives from it
// and supplies only what is platform: creating the window, pumping its
// events, showing the frame, opening the sound device, its clocks.
//
// The window side (the hooks createWindow, pumpEvents, showFrame and
// destroyWindow, and everything they call) runs on the thread that calls
// run(); the program's calls (sleepMs, tone, the clocks) on the program
// thread.
class WindowHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  // At most about 60 presents a second.
  static constexpr auto kFrameInterval = std::chrono::milliseconds(16);
  // How long the window side waits for events before it looks at the frame.
  static constexpr int kPollMs = 10;
  // How long a tone may take beyond its own length before tone() gives up
  // waiting for the sound device.
  static constexpr int kToneGraceMs = 1000;

  // Starts `program` on its own thread and serves the window on this one.
  // When the program calls exitProcess, closes the window and ends the
  // process with that code without returning. When `program` returns,
  // returns 0; when it throws, prints "vorlandine: <what>" on stderr and
  // returns 1. Call it once, on the main thread.
  int run(std::function<void()> program);

  // From the program thread, openWindow has the window thread open the
  // window and waits for the result, and exitProcess parks the program
  // thread for good while the window thread ends the process. Called without
  // run() (tests, tools), both do their work on the calling thread.
  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys, std::string& reason) final;
  [[noreturn]] void exitProcess(int code) final;

  // Back-to-back sleeps keep their pace (screen/sleep_pacer.h).
  void sleepMs(int ms) final;

  // A sine tone of `hertz` for `ms` (screen/tone_samples.h), the sound
  // device open only while it sounds, so that no sound thread runs beside
  // the timed work; returns when it has played, waiting at most
  // kToneGraceMs beyond ms for the device. When no device opens (or hertz
  // is not above 0) it waits ms in silence, and the next tone tries again.
  void tone(int hertz, int ms) final;

 protected:
  WindowHost();
  ~WindowHost() override;

  // Window side: creates the window of width x height pixels showing
  // `frame()`, whose keys go to `keys()`. Returns false with a one-line
  // reason when it cannot. Not called while a window is open.
  virtual bool createWindow(int width, int height, std::string& reason) = 0;
  // Window side: waits up to waitMs for the window system's events and
  // handles them.
  virtual void pumpEvents(int waitMs) = 0;
  // Window side: shows `pixels()`, the frame as last copied out.
  virtual void showFrame() = 0;
  // Window side: destroys the window, if there is one, and lets go of the
  // window system.
  virtual void destroyWindow() = 0;

  // Program side: plays `samples` (mono, 16-bit, kToneRate) and returns
  // when they have played or `deadline` has passed; false when no sound
  // device opened.
  virtual bool playTone(const std::vector<std::int16_t>& samples, Clock::time_point deadline) = 0;

  // Program side: sleeps until `due`. The platform may sleep more finely
  // than the standard library does.
  virtual void sleepUntil(Clock::time_point due);

  // Window side: the window is open.
  bool windowOpen() const { return frame_ != nullptr; }
  SharedFrame& frame() { return *frame_; }
  KeyQueue& keys() { return *keys_; }
  const std::vector<std::uint16_t>& pixels() const { return pixels_; }

  // Window side: shows the frame if it changed since it was last shown,
  // unless it was shown less than kFrameInterval ago.
  void presentIfChanged();

  // Closes the window on the calling thread; for the platform's destructor,
  // which must run it while its own members are still alive.
  void closeWindowNow();

 private:
  class Side : public WindowSide {
   public:
    explicit Side(WindowHost& host) : host_(host) {}
    bool openWindow(const WindowRequest& request, std::string& reason) override;
    void serveWindow() override;
    void closeWindow() override;

   private:
    WindowHost& host_;
  };

  Side side_{*this};
  ProgramThread threads_{side_};
  SleepPacer<Clock> pacer_;  // program thread only

  // Window side only.
  SharedFrame* frame_ = nullptr;
  KeyQueue* keys_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  std::vector<std::uint16_t> pixels_;
  Clock::time_point lastPresent_;
};
