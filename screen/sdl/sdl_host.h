#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screen/host.h"

// The real window: SDL2, served on the thread that calls run() (the main
// thread), while the program runs on a thread of its own. The window side
// pumps the window system's events, queues key codes, and shows the frame
// whenever its generation changed, at most about 60 times a second; the
// program never asks for a refresh. The close button only queues 255 + 256 x
// 107. Losing the display (the X server ends) ends the process with one line
// on stderr and exit code 1.
class SdlHost : public Host {
 public:
  // programPath: argv[0]; the window's title is its file name without folder
  // and extension. Sets SDL's hints; opens nothing yet.
  explicit SdlHost(const std::string& programPath);
  // Shuts SDL down.
  ~SdlHost() override;

  // Starts `program` on its own thread and serves the window on this one.
  // When the program calls exitProcess, closes the window, shuts SDL down and
  // ends the process with that code without returning. When `program`
  // returns, returns 0; when it throws, prints "vorlandine: <what>" on stderr
  // and returns 1. Call it once, on the main thread.
  int run(std::function<void()> program);

  // From the program thread, openWindow has the window thread open the
  // window and waits for the result, and exitProcess parks the program
  // thread for good while the window thread ends the process. Called without
  // run() (tests, tools), both do their work on the calling thread.
  // openWindow opens a window on a desktop (X11 or Wayland) or fails; it
  // never takes over the screen of a text console. When no display is
  // reachable, its reason starts "no display found".
  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys,
                  std::string& reason) override;
  void sleepMs(int ms) override;
  // A sine tone through SDL audio, the device open only while it sounds;
  // returns when it has played (waiting at most a second beyond ms for the
  // device). When no sound device opens it waits ms in silence, and the
  // next tone tries again.
  void tone(int hertz, int ms) override;
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
