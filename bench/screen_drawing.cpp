// What the screen's text drawing costs, on the headless host (no window, so
// only the frame work is timed):
//
//  - FullScreenPrint: the whole 75 x 128 grid printed a row at a time, as a
//    page of text is redrawn.
//  - BannerRedraw: 720 cells printed one at a time, 10 rows of a locate and
//    72 one-character prints, as each step of a banner fade redraws it. A
//    fade is 51 such redraws with a 30 ms pause after each, 1.53 s of pauses;
//    the fade's drawing is 51 x this figure and must stay far below that.
//
//   bench_screen_drawing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "screen/headless_host.h"
#include "screen/screen.h"

namespace {

constexpr int kRows = 75;
constexpr int kColumns = 128;
constexpr int kBannerRows = 10;
constexpr int kBannerCells = 72;

// A banner-like row: full blocks, light shade and spaces.
Text bannerRow(int row) {
  Text text;
  for (int cell = 0; cell < kBannerCells; ++cell) {
    const int kind = (row * 7 + cell * 3) % 5;
    text += kind < 2 ? '\xDB' : kind == 2 ? '\xB0' : ' ';
  }
  return text;
}

void FullScreenPrint(benchmark::State& state) {
  HeadlessHost host;
  Screen screen(host);
  screen.openScreen(1024, 600, 16);
  Text line;
  for (int column = 0; column < kColumns; ++column) line += static_cast<char>(' ' + column % 95);
  for (auto _ : state) {
    for (int row = 1; row <= kRows; ++row) {
      screen.locate(row, 1);
      screen.printText(line, false);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(FullScreenPrint)->Unit(benchmark::kMicrosecond);

void BannerRedraw(benchmark::State& state) {
  HeadlessHost host;
  Screen screen(host);
  screen.openScreen(1024, 600, 16);
  Text rows[kBannerRows];
  for (int i = 0; i < kBannerRows; ++i) rows[i] = bannerRow(i);
  Color red = 0;
  for (auto _ : state) {
    screen.setColor(0xFF000000 + red * 0x10000, 0xFF000000);
    for (int i = 0; i < kBannerRows; ++i) {
      screen.locate(30 + i, 25);
      for (const char cell : rows[i]) screen.printText(Text(1, cell), false);
    }
    red = (red + 5) % 255;
  }
  state.SetItemsProcessed(state.iterations() * kBannerRows * kBannerCells);
}
BENCHMARK(BannerRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
