/*
 * Tests the banner's cell map, its drawing, its red fade in and out and its two captions on a
 * headless screen, comparing frame snapshots with a Picture drawn cell by cell. lit() reads the
 * map built by fillBannerRows() as 'Q' cells, and lettersOf() groups the lit columns of rows 0 to
 * 7 into letters. The fade and caption tests read the host's virtual clock, its recorded sleeps
 * and its key queue, so a pause shows as time advanced rather than time waited.
 */
#include "views/banner.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/view_picture.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kLowerCaptionColour = 0xFFFAFA64;
constexpr Color kUpperCaptionColour = 0xFF7D7D7D;
const Text kLowerCaption = "5  0  0 +";
const Text kUpperCaption = "C P U  B e n c h M A R K";

BannerRows bannerRows() {
  BannerRows rows;
  fillBannerRows(rows);
  return rows;
}

bool lit(const BannerRows& rows, int row, int cell) {
  return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)] == 'Q';
}

// A letter as the lit columns of rows 0 to 7 show it: a run of columns that
// hold a lit cell, and the rows its lit cells reach.
struct Letter {
  int first, last, top, bottom;
};

std::vector<Letter> lettersOf(const BannerRows& rows) {
  std::vector<Letter> letters;
  bool inLetter = false;
  // A column with any lit cell in rows 0 to 7 opens a letter if none is open, or widens the open
  // one; a column with none closes it, so letters split only at a wholly dark column.
  for (int cell = 0; cell < 72; ++cell) {
    bool columnLit = false;
    for (int row = 0; row < 8; ++row) {
      if (!lit(rows, row, cell)) continue;
      if (!columnLit && !inLetter) letters.push_back({cell, cell, row, row});
      columnLit = inLetter = true;
      Letter& letter = letters.back();
      letter.last = cell;
      letter.top = std::min(letter.top, row);
      letter.bottom = std::max(letter.bottom, row);
    }
    inLetter = columnLit;
  }
  return letters;
}

TEST(BannerRows, TenRowsOfSeventyTwoCellsOverABlankRowAndTheBand) {
  const BannerRows rows = bannerRows();
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(rows[static_cast<std::size_t>(row)].size(), 72u);
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].find_first_not_of("Q."), Text::npos);
  }
  EXPECT_EQ(rows[8], Text(72, '.'));
  EXPECT_EQ(rows[9], Text(72, 'T'));
}

TEST(BannerRows, TenLettersOneDarkColumnApartCapitalsThenLowerCase) {
  const BannerRows rows = bannerRows();
  const std::vector<Letter> letters = lettersOf(rows);
  ASSERT_EQ(letters.size(), 10u);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    SCOPED_TRACE(i);
    const Letter& letter = letters[i];
    const bool capital = i < 6;
    EXPECT_GE(letter.first, capital ? 0 : 48);
    EXPECT_LE(letter.last, capital ? 46 : 71);
    EXPECT_EQ(letter.top, capital ? 0 : 3);
    EXPECT_EQ(letter.bottom, 7);
    if (i > 0) {
      // With one dark column between neighbours, a letter ending at cell 10 means the next one
      // starts at cell 12.
      EXPECT_EQ(letter.first, letters[i - 1].last + 2) << "one dark column between letters";
    }
  }
  for (int row = 0; row < 8; ++row) {
    // Column 47 is dark in every row, and rows 0 to 2 are dark from column 48 on, which sets the
    // lower-case letters three rows below the capitals' top.
    EXPECT_FALSE(lit(rows, row, 47)) << "row " << row;
    for (int cell = 48; row < 3 && cell < 72; ++cell) EXPECT_FALSE(lit(rows, row, cell)) << row << ", " << cell;
  }
}

TEST(DrawBanner, PaintsEveryCellOfTheBannerAndNothingElse) {
  HeadlessScreen s;
  const BannerRows rows = bannerRows();
  const BannerOrigin origin{30, 25};
  Picture expected{s.fillWithPattern()};
  drawBanner(s.screen, rows, origin, 125);
  expected.banner(rows, origin, 125);
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
  // 0xFF7D0000 carries 125 in its red byte, the red passed to drawBanner, so the pen is left at
  // the banner's colour.
  EXPECT_EQ(s.screen.foregroundPixel(), toPixel(0xFF7D0000));
  EXPECT_EQ(s.screen.backgroundPixel(), 0);
}

struct FadeCase {
  const char* name;
  void (*fade)(Screen&, const BannerRows&, BannerOrigin);
  int firstRed;
  int step;
};

class BannerFade : public testing::TestWithParam<FadeCase> {};

// 51 redraws, each followed by a 30 ms pause that a key does not shorten;
// the colour of each redraw is seen on screen during its pause.
TEST_P(BannerFade, RedrawsFiftyOneTimesEachFollowedByThirtyMilliseconds) {
  const FadeCase& fade = GetParam();
  HeadlessScreen s;
  const BannerRows rows = bannerRows();
  const BannerOrigin origin{60, 53};
  // Text row 60 starts at pixel row 8*59 and column 53 at pixel 8*52, in a frame 1,024 pixels
  // wide, so this is the top-left pixel of banner cell 0 of row 0.
  const std::size_t litCell = (60 - 1) * 8 * 1024 + (53 - 1) * 8;  // banner cell 0 of row 0, in the "V"
  ASSERT_TRUE(lit(rows, 0, 0));
  std::vector<std::uint16_t> litPixelAtPauses;
  // Sampling at each sleep records the colour drawn just before each 30 ms pause.
  s.host.onSleep = [&](int) { litPixelAtPauses.push_back(s.screen.frame().snapshot()[litCell]); };
  // A key typed early in the fade must not shorten its pauses: every sleep checked below is still
  // 30 ms.
  s.host.typeKeyAt(100, 'x');

  fade.fade(s.screen, rows, origin);

  EXPECT_EQ(s.host.sleeps(), std::vector<int>(51, 30));
  std::vector<std::uint16_t> expectedPixels;
  for (int step = 0; step < 51; ++step)
    expectedPixels.push_back(toPixel(kBlack + static_cast<Color>(fade.firstRed + fade.step * step) * 0x10000u));
  EXPECT_EQ(litPixelAtPauses, expectedPixels);
  const int lastRed = fade.firstRed + fade.step * 50;
  Picture expected;
  expected.banner(rows, origin, lastRed);
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
  EXPECT_EQ(s.screen.foregroundPixel(), toPixel(kBlack + static_cast<Color>(lastRed) * 0x10000u));
  EXPECT_EQ(s.screen.backgroundPixel(), 0);
  EXPECT_EQ(s.screen.keys().size(), 1) << "the key stays queued";
}

INSTANTIATE_TEST_SUITE_P(InAndOut, BannerFade,
                         testing::Values(FadeCase{"In", bannerFadeIn, 0, 5}, FadeCase{"Out", bannerFadeOut, 250, -5}),
                         [](const testing::TestParamInfo<FadeCase>& param) { return param.param.name; });

TEST(BannerFadeOut, LeavesTheBannerAreaBlackAndTheUpperCaptionGone) {
  HeadlessScreen s;
  const BannerRows rows = bannerRows();
  const BannerOrigin origin{30, 25};
  bannerFadeIn(s.screen, rows, origin);
  showBannerCaptions(s.screen, origin, false);
  eraseLowerCaption(s.screen, origin);
  bannerFadeOut(s.screen, rows, origin);
  // After the fade out to red 0 and the erased lower caption, the frame must match a Picture with
  // nothing drawn.
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), Picture{}));
}

// The captions stand on the black cells of a faded-in banner; the lower one
// in yellow under the band's right end, the upper one in grey over the
// lower-case letters. Paced, they hold 500 and 1000 ms; unpaced, nothing.
TEST(BannerCaptions, ShowInTheirColoursAndPlacesPacedOrNot) {
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    HeadlessScreen s;
    const BannerRows rows = bannerRows();
    const BannerOrigin origin{60, 53};
    bannerFadeIn(s.screen, rows, origin);
    const std::int64_t start = s.host.nowMs();

    showBannerCaptions(s.screen, origin, paced);

    EXPECT_EQ(s.host.nowMs() - start, paced ? 1500 : 0);
    Picture expected;
    expected.banner(rows, origin, 250);
    // With the origin at row 60, column 53, the lower caption is at row 70, one row below the
    // band's row 69, and the upper one starts at column 101, banner cell 48, where the lower-case
    // letters begin.
    expected.cells(70, 117, kLowerCaption, kLowerCaptionColour, kBlack);
    expected.cells(61, 101, kUpperCaption, kUpperCaptionColour, kBlack);
    EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
    EXPECT_EQ(s.screen.foregroundPixel(), toPixel(kUpperCaptionColour));
    EXPECT_EQ(s.screen.backgroundPixel(), 0);

    eraseLowerCaption(s.screen, origin);
    expected.cells(70, 117, Text(9, ' '), kBlack, kBlack);
    EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
    EXPECT_EQ(s.screen.foregroundPixel(), 0);
  }
}

// A key ends only the first caption pause that notices it; the key stays.
TEST(BannerCaptions, AKeyShortensOnlyTheFirstCaptionPauseThatNoticesIt) {
  struct Case {
    std::int64_t keyAfterMs;  // from the start of the captions; -1: during the fade-in
    std::int64_t captionsMs;
  };
  // A key before the captions ends the 500 ms pause at once, leaving 1000 ms; one at 200 ms ends
  // it there, giving 200 + 1000; one at 700 ms falls in the second pause and ends it there.
  for (const Case c : {Case{-1, 1000}, Case{200, 1200}, Case{700, 700}, Case{1450, 1500}}) {
    SCOPED_TRACE(c.keyAfterMs);
    HeadlessScreen s;
    const BannerRows rows = bannerRows();
    const BannerOrigin origin{30, 25};
    s.host.typeKeyAt(c.keyAfterMs < 0 ? 500 : 1530 + c.keyAfterMs, 'k');
    bannerFadeIn(s.screen, rows, origin);
    // The fade in is 51 sleeps of 30 ms, which puts the virtual clock at 1,530 ms before the
    // captions start.
    ASSERT_EQ(s.host.nowMs(), 1530);
    showBannerCaptions(s.screen, origin, true);
    EXPECT_EQ(s.host.nowMs() - 1530, c.captionsMs);
    EXPECT_EQ(s.screen.keys().size(), 1);
  }
}

}  // namespace
