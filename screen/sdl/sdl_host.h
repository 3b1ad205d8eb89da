#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "screen/window_host.h"

struct SDL_Window;
union SDL_Event;

// The real window on Linux: SDL2 (screen/window_host.h says what every
// window does). Losing the display (the X server ends) ends the process with
// one line on stderr and exit code 1. openWindow opens a window on a desktop
// (X11 or Wayland) or fails; it never takes over the screen of a text
// console. When no display is reachable, its reason starts "no display
// found".
class SdlHost : public WindowHost {
 public:
  // programPath: argv[0]; the window's title is its file name without
  // folder and extension. Sets SDL's hints; opens nothing yet.
  explicit SdlHost(const std::string& programPath);
  // Closes the window, if it is open, and shuts SDL down.
  ~SdlHost() override;

  // SDL's performance counter and its frequency; SDL's milliseconds as the
  // tick count.
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;

 private:
  bool createWindow(int width, int height, std::string& reason) override;
  void pumpEvents(int waitMs) override;
  void showFrame() override;
  void destroyWindow() override;
  bool playTone(const std::vector<std::int16_t>& samples, Clock::time_point deadline) override;

  void handle(const SDL_Event& event);
  std::uint32_t openToneDevice(int& bufferMs);

  std::string title_;

  // Window side only.
  SDL_Window* window_ = nullptr;
  bool closeJustQueued_ = false;

  // Sound, under audioMutex_: SDL's sound system starts at the first tone
  // and stays while it opens a device. A tone whose device cannot be opened
  // stops it again, so that the next tone starts afresh: by then a sound
  // server may have started or a device been plugged in.
  std::mutex audioMutex_;
  bool audioStarted_ = false;
  bool lastToneFailed_ = false;
};
