#pragma once

#include <cstdint>
#include <string>

class KeyQueue;
class SharedFrame;

// What the screen services need from the outside world. Three hosts implement
// it: the two real windows, SDL2's on Linux (screen/sdl/) and the native
// Win32 one on Windows (screen/win32/), both on the scaffolding of
// screen/window_host.h; and the headless host of the tests
// (screen/headless_host.h), whose clock is virtual.
class Host {
 public:
  virtual ~Host() = default;

  // Opens the window with a drawing area of width x height pixels that shows
  // `frame`, and from then on delivers key events into `keys` (a character as
  // its code page 437 byte, a key without one as 255 + 256 x its scan code,
  // the close button as 255 + 256 x 107). Returns false with a one-line
  // reason when the window cannot be opened.
  virtual bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys,
                          std::string& reason) = 0;

  // Sleeps at least ms milliseconds.
  virtual void sleepMs(int ms) = 0;

  // Sounds a tone and returns when it has ended.
  virtual void tone(int hertz, int ms) = 0;

  // The high-resolution counter: its frequency in counts per second, or
  // false when the platform has none; and its current value.
  virtual bool counterFrequency(std::int64_t& perSecond) = 0;
  virtual std::int64_t counterValue() = 0;

  // The 32-bit count of milliseconds since system start, the fall-back clock.
  virtual std::uint32_t tickCountMs() = 0;

  // Called by readKey each time it finds the queue empty. The real hosts do
  // nothing; the headless host lets virtual time run on, so that a program
  // polling for a key meets the keys its script types.
  virtual void keyPollIdle() {}

  // Closes the window and ends the process with that exit code. The headless
  // host throws ProgramExit instead, so that a test gets control back.
  [[noreturn]] virtual void exitProcess(int code) = 0;
};
