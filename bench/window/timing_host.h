#pragma once

// A host for the window benchmarks: passes everything to the real host and
// notes, per requested length, how many sleeps there were, how long they
// really took, and when the first and the last of them began.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/state.h"
#include "bench/program_host.h"
#include "screen/host.h"
#include "screen/screen.h"
#include "views/banner.h"

class TimingHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  struct Sleeps {
    int count = 0;
    Clock::duration took{};
    Clock::time_point firstStart;
    Clock::time_point lastStart;
  };
  std::map<int, Sleeps> sleeps;

  explicit TimingHost(Host& inner) : inner_(inner) {}

  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys, std::string& reason) override {
    return inner_.openWindow(width, height, frame, keys, reason);
  }
  void sleepMs(int ms) override {
    const Clock::time_point before = Clock::now();
    inner_.sleepMs(ms);
    Sleeps& s = sleeps[ms];
    if (s.count++ == 0) s.firstStart = before;
    s.lastStart = before;
    s.took += Clock::now() - before;
  }
  void tone(int hertz, int ms) override { inner_.tone(hertz, ms); }
  bool counterFrequency(std::int64_t& perSecond) override { return inner_.counterFrequency(perSecond); }
  std::int64_t counterValue() override { return inner_.counterValue(); }
  std::uint32_t tickCountMs() override { return inner_.tickCountMs(); }
  [[noreturn]] void exitProcess(int code) override {
    inner_.exitProcess(code);
    std::abort();  // a host whose exitProcess returns is broken
  }

 private:
  Host& inner_;
};

// Opens the program's real window (SDL2's, or the native one on Windows)
// through a TimingHost, fills the banner, then calls timeOnce(screen, state,
// host, run) for run = 1 .. the count in argv[1] (3 when none is given), the
// sleeps noted afresh for each run, and finally afterwards(real, state) with
// the real host. Returns the program's exit code.
template <class TimeOnce, class Afterwards>
int timeRunsInWindow(int argc, char** argv, TimeOnce timeOnce, Afterwards afterwards) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  ProgramHost real(argv[0]);
  TimingHost host(real);
  Screen screen(host);
  AppState state;
  return real.run([&] {
    screen.openScreen(1024, 600, 16);
    fillBannerRows(state.bannerRows);
    for (int run = 1; run <= runs; ++run) {
      host.sleeps.clear();
      timeOnce(screen, state, host, run);
      std::fflush(stdout);
    }
    afterwards(real, state);
  });
}
