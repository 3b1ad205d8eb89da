#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/window_host.h"

struct HWND__;  // a window's handle, HWND, as windows.h declares it

// The real window on Windows: Win32 only (screen/window_host.h says what
// every window does). The window's client area is the frame at an integer
// scale (1 at 100 %, 2 at 200 %, nearest neighbour), shown from a 16-bit
// 5-6-5 DIB. The close button and Alt+F4 only queue 255 + 256 x 107. A
// sign-out or shutdown is never held up.
class Win32Host : public WindowHost {
 public:
  // The window's title is the exe's file name without folder and extension.
  Win32Host();
  // Closes the window, if it is open.
  ~Win32Host() override;

  // As WindowHost::run, with the timer period at 1 ms for as long as the
  // program runs.
  int run(std::function<void()> program);

  // QueryPerformanceCounter and its frequency; GetTickCount as the fall-back.
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;

 private:
  bool createWindow(int width, int height, std::string& reason) override;
  void pumpEvents(int waitMs) override;
  void showFrame() override;
  void destroyWindow() override;
  bool playTone(const std::vector<std::int16_t>& samples, Clock::time_point deadline) override;
  // Sleep to the due time, in whole milliseconds rounded up.
  void sleepUntil(Clock::time_point due) override;

  void fitClientArea();

  // The window procedure and what it calls, in win32_host.cpp.
  struct Messages;
  friend struct Messages;

  std::wstring title_;
  bool timerPeriodSet_ = false;

  // Window side only.
  HWND__* window_ = nullptr;
  int scale_ = 1;
};
