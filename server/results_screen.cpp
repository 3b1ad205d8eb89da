#include "server/results_screen.h"

#include "app/score_table.h"
#include "app/scoring.h"
#include "screen/headless_host.h"
#include "screen/screen.h"
#include "views/banner.h"
#include "views/home_screen.h"
#include "views/panels.h"
#include "views/ranking_chart.h"

namespace {

// One run cycle up to the command bar. The start prompt is erased as the
// start key erases it; the run itself draws nothing.
void drawRunCycle(Screen& screen, const BannerRows& rows, std::int32_t index, const std::string& processorCountText) {
  drawHomeScreen(screen);
  erasePrompt(screen);
  showRunPanel(screen, rows);
  showResultsPanel(screen, index, theoreticalIndex(index, parseNumber(processorCountText)), processorCountText);
  ScoreTable table;
  fillScoreTable(table);
  table.scores[0] = index;
  drawRankingChart(screen, table);
  drawCommandBar(screen);
}

}  // namespace

std::vector<std::uint16_t> drawResultsScreen(std::int32_t index, const std::string& processorCountText) {
  // The intro is left out: all it draws lies in the rows that the home
  // screen clears, and it leaves the colours that the home screen sets
  // afresh (the tests compare with the window program's driver, which plays
  // it). Nobody types: the chart's warning runs all its cycles, as it does
  // in a window left alone.
  HeadlessHost host;
  Screen screen(host);
  screen.openScreen(kResultsScreenWidth, kResultsScreenHeight, 16);
  BannerRows rows;
  fillBannerRows(rows);
  drawRunCycle(screen, rows, index, processorCountText);
  return screen.frame().snapshot();
}
