#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screen/host.h"

// The real window on Windows: Win32 only, served on the thread that calls
// run() (the process's main thread, with the message loop), while the
// program runs on a thread of its own. The window's client area is the frame
// at an integer scale (1 at 100 %, 2 at 200 %, nearest neighbour), shown
// from a 16-bit 5-6-5 DIB whenever the frame's generation changed, at most
// about 60 times a second; the program never asks for a refresh. The close
// button and Alt+F4 only queue 255 + 256 x 107. A sign-out or shutdown is
// never held up.
class Win32Host : public Host {
 public:
  // The window's title is the exe's file name without folder and extension.
  Win32Host();
  ~Win32Host() override;

  // Starts `program` on its own thread, with the timer period at 1 ms for
  // as long as it runs, and serves the window on this one. When the program
  // calls exitProcess, closes the window and ends the process with that code
  // without returning. When `program` returns, returns 0; when it throws,
  // prints "vorlandine: <what>" on stderr and returns 1. Call it once, on
  // the main thread.
  int run(std::function<void()> program);

  // From the program thread, openWindow has the window thread open the
  // window and waits for the result, and exitProcess parks the program
  // thread for good while the window thread ends the process. Called without
  // run() (tests, tools), both do their work on the calling thread.
  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys,
                  std::string& reason) override;
  // Back-to-back sleeps keep their pace (screen/sleep_pacer.h).
  void sleepMs(int ms) override;
  // A sine tone through the wave output, opened only while it sounds;
  // returns when it has played (waiting at most a second beyond ms for the
  // device). When no device opens it waits ms in silence, and the next tone
  // tries the device again.
  void tone(int hertz, int ms) override;
  // QueryPerformanceCounter and its frequency; GetTickCount as the fall-back.
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;
  [[noreturn]] void exitProcess(int code) override;

  // The scale of the frame in the window: the display's pixels per inch
  // over 96, rounded down, at least 1.
  static int scaleForDpi(unsigned dpi);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
