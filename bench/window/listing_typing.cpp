// Times the listing's typing in the real window against the 2,175 pauses of
// 10 ms (21.75 s) it is made of, and splits the time into what the pauses
// took and what the drawing between them took. Then types it once more with
// the frame never shown, and times the same 2,175 sleeps alone, as the host
// sleeps and in two other ways, to show what the window and the sleeping
// themselves cost and what a different way of sleeping would save. Run by
// hand, under a display (the Windows build under Wine):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench_listing_typing [runs]
//   xvfb-run -a -s "-screen 0 1280x1024x24" tools/wine_run.sh build/<dir>/bench_listing_typing.exe [runs]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/state.h"
#include "bench/window/timing_host.h"
#include "screen/screen.h"
#include "views/banner.h"
#include "views/listing.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

using Clock = TimingHost::Clock;

constexpr int kCharacters = 2175;
constexpr double kSpecifiedSeconds = kCharacters * 0.010;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The typing starts with the first 10 ms pause and ends with the pause(1)
// that follows the command bar.
void reportTyping(const std::string& what, const TimingHost& host) {
  const TimingHost::Sleeps& tenMs = host.sleeps.at(10);
  const double typing = seconds(host.sleeps.at(1).lastStart - tenMs.firstStart);
  const double pauses = seconds(tenMs.took);
  std::printf(
      "%s: typing %.3f s, ratio %.4f to %.2f s; %d pauses of 10 ms took %.3f s (%.1f us over "
      "each); drawing between them %.3f s (%.1f us a character)\n",
      what.c_str(), typing, typing / kSpecifiedSeconds, kSpecifiedSeconds, tenMs.count, pauses,
      (pauses / tenMs.count - 0.010) * 1e6, typing - pauses, (typing - pauses) / kCharacters * 1e6);
}

// The real host's sleeps and clock without its window: the frame is drawn
// but never shown, which tells what showing it costs the typing.
class HiddenWindowHost : public Host {
 public:
  explicit HiddenWindowHost(Host& real) : real_(real) {}
  bool openWindow(int, int, SharedFrame&, KeyQueue&, std::string&) override { return true; }
  void sleepMs(int ms) override { real_.sleepMs(ms); }
  void tone(int, int) override {}
  bool counterFrequency(std::int64_t& perSecond) override { return real_.counterFrequency(perSecond); }
  std::int64_t counterValue() override { return real_.counterValue(); }
  std::uint32_t tickCountMs() override { return real_.tickCountMs(); }
  [[noreturn]] void exitProcess(int code) override {
    real_.exitProcess(code);
    std::abort();
  }

 private:
  Host& real_;
};

void typeWithoutWindow(Host& real, AppState& state) {
  HiddenWindowHost hidden(real);
  TimingHost host(hidden);
  Screen screen(host);
  screen.openScreen(1024, 600, 16);
  fillListingLines(state.listingLines);
  showListing(screen, state.bannerRows, state.listingLines);
  reportTyping("frame not shown", host);
}

template <class Sleep>
void reportSleeps(const char* how, Sleep sleep) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCharacters; ++i) sleep();
  const double total = seconds(Clock::now() - start);
  std::printf("  %-44s %.3f s, ratio %.4f\n", how, total, total / kSpecifiedSeconds);
}

void compareSleeps() {
  std::printf("%d sleeps of 10 ms alone, without drawing:\n", kCharacters);
  reportSleeps("sleep_for(10 ms), each from now:",
               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
#ifdef __linux__
  // The kernel may fire a sleeper's timer up to its timer slack late (50 us
  // by default) to batch wake-ups.
  const int slack = prctl(PR_GET_TIMERSLACK);
  prctl(PR_SET_TIMERSLACK, 1UL);
  reportSleeps("sleep_for(10 ms) with 1 ns timer slack:",
               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
  prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
#endif
  // Each sleep ends 10 ms after the previous one was due to end, not 10 ms
  // after it began, so one sleep's lateness is taken off the next.
  Clock::time_point due = Clock::now();
  reportSleeps("sleep_until a deadline carried from the last:", [&due] {
    due += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(due);
  });
}

}  // namespace

int main(int argc, char** argv) {
  return timeRunsInWindow(
      argc, argv,
      [](Screen& screen, AppState& state, const TimingHost& host, int run) {
        fillListingLines(state.listingLines);
        showListing(screen, state.bannerRows, state.listingLines);
        reportTyping("run " + std::to_string(run), host);
      },
      [](Host& real, AppState& state) {
        typeWithoutWindow(real, state);
        compareSleeps();
      });
}
