// Times the intro in the real window, from the first drawing of the banner to
// the end of the fade-out, against what it is made of: 2 x 51 pauses of 30 ms
// and the caption pauses of 500 and 1000 ms, 4.56 s in all. Splits the time
// into what the pauses took, how far each kind of sleep overshot, and what
// the 102 redraws between them took. Run by hand, under a display (the
// Windows build under Wine):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench_intro_timing [runs]
//   xvfb-run -a -s "-screen 0 1280x1024x24" tools/wine_run.sh build/<dir>/bench_intro_timing.exe [runs]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/driver.h"
#include "app/state.h"
#include "bench/window/timing_host.h"
#include "screen/screen.h"
#include "views/banner.h"

namespace {

using Clock = TimingHost::Clock;

constexpr double kNominalSeconds = 2 * 51 * 0.030 + 1.5;
constexpr int kRedraws = 2 * 51;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(int run, double intro, const TimingHost& host) {
  double inSleeps = 0;
  std::printf("run %d: intro %.3f s, ratio %.4f to %.2f s\n", run, intro, intro / kNominalSeconds, kNominalSeconds);
  for (const auto& [ms, s] : host.sleeps) {
    const double took = seconds(s.took);
    inSleeps += took;
    std::printf("  %3d sleeps of %2d ms took %.3f s, %.1f us over each\n", s.count, ms, took,
                (took / s.count - ms / 1000.0) * 1e6);
  }
  const double drawing = intro - inSleeps;
  std::printf("  drawing between the sleeps %.3f s, %.1f us a redraw\n", drawing, drawing / kRedraws * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  return timeRunsInWindow(
      argc, argv,
      [](Screen& screen, AppState& state, const TimingHost& host, int run) {
        const Clock::time_point start = Clock::now();
        playIntro(screen, state);
        report(run, seconds(Clock::now() - start), host);
      },
      [](Host&, AppState&) {});
}
