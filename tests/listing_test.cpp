/*
 * These tests run showListing on a headless screen and check the frame it leaves. Each of the
 * first 48 listing entries is typed on its own row from column 11, in one of two greens, and the
 * rest of that row is blanked. A dotted white frame is drawn, and the header rows and column 128
 * are left as they were. PeekingHost counts the 10 ms pauses and snapshots the frame at a chosen
 * one, so the typing can be seen partway through. Other tests check the exact list of pauses, that
 * typed keys stay queued, and that the command bar looks the same as it did after the ranking
 * chart.
 */
#include "views/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "screen/headless_host.h"
#include "tests/cell_pixels.h"
#include "views/banner.h"
#include "views/home_screen.h"
#include "views/panels.h"
#include "views/ranking_chart.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kLightGreen = 0xFF87FF87;
constexpr Color kGreen = 0xFF14FF37;
constexpr Color kMarker = 0xFF12AB34;

// The length of every entry; entries 48 to 50 are never stored.
constexpr std::array<std::size_t, 51> kLengths = {
    106, 0, 106, 106, 0, 105, 0, 88, 0, 85, 0, 89, 0, 61, 0,  91, 0, 68, 0, 102, 0, 108, 0, 77, 0, 57,
    0,   96, 0, 95, 0, 89, 0, 82, 0, 91, 0, 91, 0, 71, 0, 87, 0, 57, 0, 99, 0, 68, 0, 0,   0};
// Entries drawn in kLightGreen rather than kGreen; the first test checks each of the first 48
// entries against this set.
const std::set<int> kLightGreenEntries = {0, 5, 15, 25, 35, 45};

// Records the frame at one chosen 10 ms pause, to look at the typing while
// it is under way.
class PeekingHost : public HeadlessHost {
 public:
  // The counter is pre-incremented, so the first pause counts as 1 and peekAt 0 never snapshots.
  // The snapshot is taken before the base host sleeps, so it shows the frame as it stands when
  // that pause begins.
  void sleepMs(int ms) override {
    if (ms == 10 && ++tenMsPauses_ == peekAt && screen != nullptr) peeked = screen->frame().snapshot();
    HeadlessHost::sleepMs(ms);
  }
  Screen* screen = nullptr;
  int peekAt = 0;
  Frame peeked;

 private:
  int tenMsPauses_ = 0;
};

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.openScreen(1024, 600, 16);
    // Only after this can sleepMs snapshot the frame; until then the null check skips it.
    host.screen = &screen;
    fillBannerRows(bannerRows);
    fillListingLines(lines);
  }

  // Declared before screen, which is constructed from it, so the host exists first.
  PeekingHost host;
  Screen screen{host};
  BannerRows bannerRows;
  ListingLines lines;
};

TEST_F(ListingTest, EveryEntryTypedInItsColourAndLengthInsideTheFrame) {
  showListing(screen, bannerRows, lines);
  const Frame frame = screen.frame().snapshot();

  // All 51 lengths are checked, so the three entries that are never stored must be empty.
  for (int i = 0; i < 51; ++i) EXPECT_EQ(lines[i].size(), kLengths[i]) << "entry " << i;
  for (int i = 0; i < 48; ++i) {
    const Text& entry = lines[i];
    const Color colour = kLightGreenEntries.count(i) != 0 ? kLightGreen : kGreen;
    // Entry 0 is on row 23 and entry 47 on row 70.
    const int row = i + 23;
    EXPECT_TRUE(cellsHold(frame, row, 4, spaces(7), kBlack, kBlack)) << "entry " << i;
    EXPECT_TRUE(cellsHold(frame, row, 11, entry, colour, kBlack)) << "entry " << i;
    // The blank tail makes every row end at column 125. For entry 0 (106 characters), the text
    // fills columns 11 to 116 and the 9 spaces fill 117 to 125.
    EXPECT_TRUE(cellsHold(frame, row, 11 + static_cast<int>(entry.size()),
                          spaces(115 - static_cast<int>(entry.size())), kBlack, kBlack))
        << "entry " << i;
  }
  // Row 71, just below the last typed entry, is blank from column 4 to column 125.
  EXPECT_TRUE(cellsHold(frame, 71, 4, spaces(122), kBlack, kBlack));

  const Text& title = lines[0];
  EXPECT_EQ(title.substr(0, 10), "========= ");
  EXPECT_EQ(title.substr(99), " ======");
  EXPECT_NE(title.find("KOLTRAPID++"), Text::npos);
  // The title may hold no lower-case ASCII letter.
  EXPECT_TRUE(std::none_of(title.begin(), title.end(), [](char c) { return c >= 'a' && c <= 'z'; }));

  // The dotted white frame, whose corner (1007, 577) stays undrawn.
  EXPECT_EQ(pixelAt(frame, 16, 170), toPixel(kWhite));
  EXPECT_EQ(pixelAt(frame, 1007, 170), toPixel(kWhite));
  EXPECT_EQ(pixelAt(frame, 16, 400), toPixel(kWhite));
  // The pixel just inside the left edge is black, so the edge is one pixel wide there.
  EXPECT_EQ(pixelAt(frame, 17, 170), toPixel(kBlack));
  EXPECT_EQ(pixelAt(frame, 1007, 577), toPixel(kBlack));

  // The listing leaves white on black as the current colours.
  EXPECT_EQ(screen.foregroundPixel(), toPixel(kWhite));
  EXPECT_EQ(screen.backgroundPixel(), toPixel(kBlack));
}

TEST_F(ListingTest, WhiteBlockFollowsTheTypingAndTheFinalSpaceRemovesIt) {
  // Pause 51 comes before character 51 of entry 0; pause 107 before the
  // first character of entry 2, entry 1 being empty.
  host.peekAt = 51;
  showListing(screen, bannerRows, lines);
  const Frame midEntry = host.peeked;
  // After 50 characters the marker byte sits in column 61, which is 11 + 50, in white, with a
  // blank cell after it.
  EXPECT_TRUE(cellsHold(midEntry, 23, 11, lines[0].substr(0, 50), kLightGreen, kBlack));
  EXPECT_TRUE(cellsHold(midEntry, 23, 61, "\xDB", kWhite, kBlack));
  EXPECT_TRUE(cellsHold(midEntry, 23, 62, " ", kBlack, kBlack));

  // A fresh host and screen are used because the pause counter cannot be reset, so a second run on
  // the first pair would keep counting from 51.
  PeekingHost host2;
  Screen screen2{host2};
  screen2.openScreen(1024, 600, 16);
  host2.screen = &screen2;
  host2.peekAt = 107;
  showListing(screen2, bannerRows, lines);
  EXPECT_TRUE(cellsHold(host2.peeked, 23, 11, lines[0], kLightGreen, kBlack));
  // At pause 107 entry 0 is complete, and column 117, just past its 106 characters, is already
  // blank. Row 24 holds the empty entry 1 and shows nothing at column 11.
  EXPECT_TRUE(cellsHold(host2.peeked, 23, 117, " ", kBlack, kBlack));
  EXPECT_TRUE(cellsHold(host2.peeked, 24, 11, " ", kBlack, kBlack));
}

// 2,175 characters, each after a pause of 10 ms that no key shortens; an
// empty entry costs nothing; the keys stay queued for the command loop.
TEST_F(ListingTest, TypingCostsOneTenMsPausePerCharacterAndLeavesKeysQueued) {
  const std::int64_t start = host.nowMs();
  // 3060 ms: the 102 pauses of 30 ms that come before any character is typed.
  constexpr std::int64_t kFades = 2 * 51 * 30;
  const std::vector<int> keys = {'x', 'V', 'q', 255 + 256 * 72, 'r', 255 + 256 * 107};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // Keys arrive at start + 4060, 7060, and so on up to 19060 ms, every 3 s. All of them fall
    // inside the 21750 ms of typing, which runs from 3060 ms to 24810 ms.
    host.typeKeyAt(start + kFades + 1000 + 3000 * static_cast<std::int64_t>(k), keys[k]);
  }
  // Drops the pauses recorded so far, so only the listing's own pauses are compared.
  host.clearSleeps();
  showListing(screen, bannerRows, lines);

  std::vector<int> expected(102, 30);
  // 2175 is the sum of kLengths; each empty entry adds nothing.
  expected.insert(expected.end(), 2175, 10);
  expected.push_back(1);
  EXPECT_EQ(host.sleeps(), expected);
  // 3060 + 21750 + 1 = 24811 ms. No key shortened any pause.
  EXPECT_EQ(host.nowMs() - start, kFades + 21750 + 1);
  // The keys come back in the order they were typed, and the queue is then empty.
  for (int code : keys) EXPECT_EQ(screen.keys().take(), code);
  EXPECT_EQ(screen.keys().take(), std::nullopt);
}

TEST_F(ListingTest, KeepsTheHeaderRowsAndColumn128) {
  drawHomeScreen(screen);
  // Column 128 is marked on every row in kMarker, so any overwrite by the listing would show in
  // the comparison.
  screen.setColor(kMarker, 0xFF0000FF);
  for (int row = 1; row <= 75; ++row) {
    screen.locate(row, 128);
    screen.printText("#", false);
  }
  drawCommandBar(screen);
  const Frame before = screen.frame().snapshot();
  showListing(screen, bannerRows, lines);
  const Frame after = screen.frame().snapshot();

  // Rows 1 to 20 are unchanged across all 128 columns.
  EXPECT_EQ(cellBlock(after, 1, 20, 1, 128), cellBlock(before, 1, 20, 1, 128));
  // Column 128 of rows 21 to 75 is unchanged.
  EXPECT_EQ(cellBlock(after, 21, 75, 128, 128), cellBlock(before, 21, 75, 128, 128));
}

// The bar after the listing must look exactly as it did under the chart.
TEST_F(ListingTest, CommandBarIsTheSameAfterTheChartAndAfterTheListing) {
  ScoreTable table;
  for (int row = 0; row < 20; ++row) {
    table.labels[row] = "processor " + std::to_string(row) + Text(30, '.');
    table.scores[row] = 7 * row;
  }
  // Row 0 gets the same 84 that showResultsPanel is given below.
  table.scores[0] = 84;

  drawHomeScreen(screen);
  erasePrompt(screen);
  showRunPanel(screen, bannerRows);
  showResultsPanel(screen, 84, 336, "4");
  drawRankingChart(screen, table);
  drawCommandBar(screen);
  // The command bar's cells: rows 72 and 73, columns 4 to 125.
  const Frame afterChart = cellBlock(screen.frame().snapshot(), 72, 73, 4, 125);

  showListing(screen, bannerRows, lines);
  EXPECT_EQ(cellBlock(screen.frame().snapshot(), 72, 73, 4, 125), afterChart);
}

}  // namespace
