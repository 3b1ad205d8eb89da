#include "views/ranking_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/numeric.h"
#include "app/score_table.h"
#include "tests/view_picture.h"

namespace {

constexpr Color rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<Color>(r) << 16 | static_cast<Color>(g) << 8 | static_cast<Color>(b);
}

// The colour rules as users know them, written apart from the chart's own
// tables so that a slip in either shows.
using RampRule = std::function<Color(int k)>;
const RampRule kThisProcessorRamp = [](int k) { return rgb(50, 165 - 10 * k, 255 - 20 * k); };
const RampRule kOddRamp = [](int k) { return rgb(255 - 20 * k, 0, 125 - k); };
const RampRule kEvenRamp = [](int k) { return rgb(55 - k, 255 - 20 * k, 55 - k); };
const RampRule kWarningRamp = [](int k) { return rgb(200, 100 + 6 * k, 150 + 10 * k); };
constexpr Color kBlue = 0xFF3287FF;
constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kThisProcessorValue = 0xFF28A5FF;
constexpr Color kOddValue = 0xFFFF9682;

const Text kWarningText = "Indice VORLANdine fuera de escala / VORLANdine index out of scale";

int barY(int row) { return 248 + 16 * row; }

// Nine lines over [from, to] (cut to the frame), then the value's glyphs.
void paintBar(Picture& picture, int y, std::int64_t from, std::int64_t to, std::int64_t valueX, const Text& value,
              const RampRule& ramp, Color valueColour) {
  for (int k = 0; k < 9; ++k)
    for (std::int64_t x = std::max<std::int64_t>(from, 0); x <= std::min<std::int64_t>(to, kFrameWidth - 1); ++x)
      picture.plot(static_cast<int>(x), y + k, ramp(k));
  if (valueX > -8 * static_cast<std::int64_t>(value.size()) && valueX < kFrameWidth)
    picture.glyphs(static_cast<int>(valueX), y, value, valueColour);
}

// The dotted frame, its pattern running on from the bottom edge (x 16 on)
// into the top edge (x 17 on), then down the right edge and the left one.
void paintFrame(Picture& picture) {
  for (int x = 16; x <= 1008; ++x) picture.plot(x, (x - 16) % 2 == 0 ? 575 : 239, kWhite);
  for (int y = 239; y <= 575; ++y) picture.plot((y - 239) % 2 == 0 ? 1008 : 16, y, kWhite);
}

// Everything but row 0's bar, value or warning, the reference rows by score,
// highest first (the built-in table holds no two equal scores).
Picture chartWithoutRowZero(ScoreTable table) {
  std::array<std::pair<std::int32_t, Text>, 19> rows;
  for (std::size_t row = 1; row < 20; ++row) rows[row - 1] = {table.scores[row], table.labels[row]};
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t row = 1; row < 20; ++row) std::tie(table.scores[row], table.labels[row]) = rows[row - 1];
  Picture picture;
  paintFrame(picture);
  picture.cells(32, 4, table.labels[0], kBlack, kBlue);
  for (int row = 1; row < 20; ++row) {
    const bool odd = row % 2 == 1;
    const std::int32_t score = table.scores[static_cast<std::size_t>(row)];
    picture.cells(32 + 2 * row, 4, table.labels[static_cast<std::size_t>(row)], odd ? 0xFFFF007D : 0xFF37C837,
                  kBlack);
    paintBar(picture, barY(row), 367, 367 + score, 372 + score, formatInt(score), odd ? kOddRamp : kEvenRamp,
             odd ? kOddValue : kWhite);
  }
  return picture;
}

// An opened headless screen with the built-in table.
struct Chart : HeadlessScreen {
  ScoreTable table;

  Chart() { fillScoreTable(table); }

  std::vector<std::uint16_t> draw(std::int32_t rowZeroScore) {
    table.scores[0] = rowZeroScore;
    drawRankingChart(screen, table);
    return screen.frame().snapshot();
  }

  void expectColoursLeft() const {
    EXPECT_EQ(screen.foregroundPixel(), toPixel(kOddValue));
    EXPECT_EQ(screen.backgroundPixel(), toPixel(kBlack));
  }
};

TEST(RankingChart, RowZeroBarRunsFromTheOriginByItsScore) {
  struct Case {
    std::int32_t score;
    std::int64_t barFrom, barTo, valueX;
  };
  const Case cases[] = {
      {619, 367, 986, 991},                // the longest bar; its value reaches over the frame
      {0, 367, 367, 372},                  // one pixel per line
      {87, 367, 454, 459},                 // a typical machine
      {-50, 317, 367, 322},                // leftwards, the value over its own bar
      {INT_MIN, 0, 367, 372LL + INT_MIN},  // over the label and the frame, cut off at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    Chart chart;
    const std::vector<std::uint16_t> frame = chart.draw(c.score);
    Picture expected = chartWithoutRowZero(chart.table);
    paintBar(expected, barY(0), c.barFrom, c.barTo, c.valueX, formatInt(c.score), kThisProcessorRamp,
             kThisProcessorValue);
    EXPECT_TRUE(sameFrame(frame, expected));
    EXPECT_TRUE(chart.host.sleeps().empty());
    chart.expectColoursLeft();
    EXPECT_EQ(chart.screen.cursorRow(), 71);
  }
}

TEST(RankingChart, OutOfScaleScoreShowsTheWarningInsteadOfTheBar) {
  for (const std::int32_t score : {620, INT_MAX}) {
    SCOPED_TRACE(score);
    Chart chart;
    const std::vector<std::uint16_t> frame = chart.draw(score);
    Picture expected = chartWithoutRowZero(chart.table);
    expected.cells(32, 46, kWarningText + " " + formatInt(score), kWarningRamp(8), kBlue);
    EXPECT_TRUE(sameFrame(frame, expected));
    EXPECT_EQ(chart.host.nowMs(), 2700);
    chart.expectColoursLeft();
  }
}

// Each step sets its colour, pauses, and rewrites the text in place; so while
// a step pauses, the text still shows the step before.
TEST(RankingChart, WarningStepsThroughItsNineColoursThreeTimes) {
  Chart chart;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> seen;  // foreground, a lit pixel of the "I"
  chart.host.onSleep = [&](int) {
    seen.emplace_back(chart.screen.foregroundPixel(), chart.screen.frame().snapshot()[248 * 1024 + 361]);
  };
  chart.draw(620);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> expected;
  for (int step = 0; step < 27; ++step) {
    const std::uint16_t shown = step == 0 ? toPixel(kBlack) : toPixel(kWarningRamp((step - 1) % 9));
    expected.insert(expected.end(), 2, {toPixel(kWarningRamp(step % 9)), shown});
  }
  EXPECT_EQ(seen, expected);
}

// A pause is cut short only by a key that arrived since the last look at
// the key-arrived flag, and no key is taken off the queue.
TEST(RankingChart, WarningPausesGiveWayToWaitingKeysAndKeepThem) {
  struct Case {
    const char* what;
    int typedBefore;
    std::vector<std::int64_t> typedAtMs;  // from the start of the chart
    std::int64_t elapsedMs;
  };
  const Case cases[] = {
      {"no key", 0, {}, 2700},
      {"a key from the run ends the first pause at once", 1, {}, 2600},
      {"two keys from the run set the flag once", 2, {}, 2600},
      {"a key in the third pause ends the fourth", 0, {250}, 2600},
      {"a key in the last 50 ms is not looked for", 0, {2650}, 2700},
      {"two keys far apart end two pauses", 0, {250, 1210}, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chart chart;
    Text typed;
    auto nextKey = [&typed] {
      typed += static_cast<char>('a' + typed.size());
      return static_cast<int>(typed.back());
    };
    for (int i = 0; i < c.typedBefore; ++i) chart.host.typeKey(nextKey());
    for (const std::int64_t atMs : c.typedAtMs) chart.host.typeKeyAt(chart.host.nowMs() + atMs, nextKey());
    chart.draw(620);
    EXPECT_EQ(chart.host.nowMs(), c.elapsedMs);
    for (const int ms : chart.host.sleeps()) EXPECT_EQ(ms, 50);
    Text queued;
    for (Text key = chart.screen.readKey(); !key.empty(); key = chart.screen.readKey()) queued += key;
    EXPECT_EQ(queued, typed);
  }
}

TEST(RankingChart, DrawsTheReferenceRowsInOrderAndLeavesTheTableAsItIs) {
  Chart chart;
  const ScoreTable given = chart.table;
  const std::vector<std::uint16_t> first = chart.draw(12);  // equal to a reference score, yet row 0 takes no part
  for (std::size_t row = 1; row < 20; ++row) {
    EXPECT_EQ(chart.table.labels[row], given.labels[row]) << "row " << row;
    EXPECT_EQ(chart.table.scores[row], given.scores[row]) << "row " << row;
  }
  EXPECT_EQ(chart.table.labels[0], given.labels[0]);
  EXPECT_EQ(chart.table.scores[0], 12);

  // A later chart, as after R, shows the rows in the same order.
  HeadlessScreen again;
  drawRankingChart(again.screen, chart.table);
  EXPECT_EQ(again.screen.frame().snapshot(), first);
}

}  // namespace
