/*
 * Implements the platform-independent half of a window. run, openWindow and exitProcess are handed
 * to ProgramThread, and its window side calls back into Side, which drives the platform hooks and
 * presentIfChanged on the window thread. Sleeps are paced by SleepPacer, and a tone that cannot
 * play turns into a timed silence.
 */
#include "screen/window_host.h"

#include <thread>

#include "screen/shared_frame.h"
#include "screen/tone_samples.h"

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() = default;

int WindowHost::run(std::function<void()> program) { return threads_.run(std::move(program)); }

bool WindowHost::openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys, std::string& reason) {
  return threads_.openWindow({width, height, &frame, &keys}, reason);
}

void WindowHost::exitProcess(int code) { threads_.exitProcess(code); }

void WindowHost::sleepMs(int ms) {
  if (ms <= 0) return;
  sleepUntil(pacer_.dueFor(ms, Clock::now()));
}

void WindowHost::sleepUntil(Clock::time_point due) { std::this_thread::sleep_until(due); }

void WindowHost::tone(int hertz, int ms) {
  if (ms <= 0) return;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::milliseconds(ms);
  const Clock::time_point deadline = end + std::chrono::milliseconds(kToneGraceMs);
  // A hertz of 0 or less never reaches playTone. When playTone returns false, the wait still ends
  // at start plus ms, not at the later deadline.
  if (hertz > 0 && playTone(sineSamples(hertz, ms), deadline)) return;
  // Nothing to hear, but the tone still takes its time.
  sleepUntil(end);
}

void WindowHost::presentIfChanged() {
  const Clock::time_point now = Clock::now();
  // While shownGeneration_ is 0, as openWindow leaves it, the 16 ms interval is ignored, so a new
  // window shows its frame at once.
  if (shownGeneration_ != 0 && now - lastPresent_ < kFrameInterval) return;
  if (!frame_->copyIfChanged(shownGeneration_, pixels_)) return;
  lastPresent_ = now;
  showFrame();
}

void WindowHost::closeWindowNow() { side_.closeWindow(); }

bool WindowHost::Side::openWindow(const WindowRequest& request, std::string& reason) {
  if (host_.windowOpen()) return true;
  host_.frame_ = request.frame;
  host_.keys_ = request.keys;
  if (!host_.createWindow(request.width, request.height, reason)) {
    host_.frame_ = nullptr;
    host_.keys_ = nullptr;
    return false;
  }
  host_.shownGeneration_ = 0;
  host_.presentIfChanged();
  return true;
}

void WindowHost::Side::serveWindow() {
  host_.pumpEvents(kPollMs);
  host_.presentIfChanged();
}

void WindowHost::Side::closeWindow() {
  host_.destroyWindow();
  host_.frame_ = nullptr;
  host_.keys_ = nullptr;
}
