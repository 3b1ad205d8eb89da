/*
 * Each test draws a panel on a HeadlessScreen first filled with a pattern. The frame is then
 * compared with a Picture built from the same pattern plus the expected cell blocks, outlines,
 * shadowed text and banner. The pattern shows exactly which pixels a drawing leaves untouched. The
 * tests cover drawShadowedText, the run panel with its banner and pauses, and the results panel
 * for several index and count combinations. One more test checks the moment the results panel's
 * single tone sounds.
 */
#include "views/panels.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/view_picture.h"
#include "views/banner.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kYellow = 0xFFFFFF32;
constexpr Color kShadowRed = 0xFFE10000;
constexpr Color kBlockRed = 0xFFFF3200;
constexpr Color kFramePink = 0xFFFF9696;
// The one-byte prefix the results panel puts before each of its two lines.
const Text kSquare = "\xFE";

// The pattern with columns 1 to 127 of rows 21 to 74 blanked, as the
// results panel leaves them before it draws.
Picture clearedBelowTheHeader(const std::vector<std::uint16_t>& pattern) {
  Picture picture{pattern};
  picture.cellBlock(21, 1, 74, 127, ' ', kBlack, kBlack);
  return picture;
}

// The run panel with its banner over the pattern, as the results find it.
void showRunPanelOverPattern(HeadlessScreen& s) {
  BannerRows rows;
  fillBannerRows(rows);
  showRunPanel(s.screen, rows);
}

TEST(DrawShadowedText, BlackCopyThenColouredCopyUpAndRightLeavingTheColour) {
  HeadlessScreen s;
  const auto pattern = s.fillWithPattern();
  s.screen.setColor(std::nullopt, 0xFF123456);
  // The background is set to a distinct value first, to show that drawing leaves it alone.
  drawShadowedText(s.screen, 100, 50, "Ag\xFE", kYellow);

  Picture expected{pattern};
  expected.glyphs(100, 50, "Ag\xFE", kBlack);
  // The black copy sits at (100, 50) and the coloured copy at (102, 48): two pixels right and two
  // pixels up.
  expected.glyphs(102, 48, "Ag\xFE", kYellow);
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
  // The text colour stays set afterwards, and the background is kept.
  EXPECT_EQ(s.screen.foregroundPixel(), toPixel(kYellow));
  EXPECT_EQ(s.screen.backgroundPixel(), toPixel(0xFF123456));
}

TEST(ShowRunPanel, DrawsThePanelOverTheScreenThenTheBannerWithItsCaptionsUnpaced) {
  HeadlessScreen s;
  const auto pattern = s.fillWithPattern();
  BannerRows rows;
  fillBannerRows(rows);

  showRunPanel(s.screen, rows);

  Picture expected{pattern};
  expected.cellBlock(34, 37, 38, 89, 176, kShadowRed, kBlack);
  expected.cellBlock(33, 38, 37, 90, 219, kBlockRed, kBlack);
  expected.solidOutline(303, 260, 711, 291, kFramePink);
  expected.shadowedText(390, 273, "CALCULANDO / calculating ...", kWhite);
  expected.banner(rows, {60, 53}, 250);
  expected.cells(70, 117, "5  0  0 +", 0xFFFAFA64, kBlack);
  expected.cells(61, 101, "C P U  B e n c h M A R K", 0xFF7D7D7D, kBlack);
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
  // The 51 pauses of 30 ms are the only ones; the captions add none.
  EXPECT_EQ(s.host.sleeps(), std::vector<int>(51, 30)) << "only the fade's pauses";
  // The run panel leaves a background pixel value of 0.
  EXPECT_EQ(s.screen.backgroundPixel(), 0);
}

struct ResultsCase {
  std::int32_t singleThreadIndex;
  std::int32_t theoreticalIndex;
  Text processorCountText;
  Text indexValue;
  Text theoreticalText;
};

// Lets gtest name a failing case by its three inputs.
void PrintTo(const ResultsCase& c, std::ostream* os) {
  *os << c.singleThreadIndex << ", " << c.theoreticalIndex << ", \"" << c.processorCountText << '"';
}

class ShowResultsPanel : public testing::TestWithParam<ResultsCase> {};

// Over a screen still showing the run panel and banner: rows 21 to 74 are
// wiped, then the panel and its three texts are drawn, none cut to the panel.
TEST_P(ShowResultsPanel, WipesTheRunThenDrawsBothIndexes) {
  const ResultsCase& c = GetParam();
  HeadlessScreen s;
  const auto pattern = s.fillWithPattern();
  showRunPanelOverPattern(s);

  showResultsPanel(s.screen, c.singleThreadIndex, c.theoreticalIndex, c.processorCountText);

  Picture expected = clearedBelowTheHeader(pattern);
  expected.cellBlock(23, 37, 28, 90, 176, kShadowRed, kBlack);
  expected.cellBlock(22, 38, 27, 91, 219, kBlockRed, kBlack);
  expected.solidOutline(303, 170, 719, 211, kFramePink);
  expected.shadowedText(315, 180, kSquare + " VORLANdine index: ", kWhite);
  // The value starts at x 485, right after the label that begins at 315.
  expected.shadowedText(485, 180, c.indexValue, kWhite);
  expected.shadowedText(315, 198, kSquare + c.theoreticalText, kYellow);
  EXPECT_TRUE(sameFrame(s.screen.frame().snapshot(), expected));
  EXPECT_EQ(s.screen.backgroundPixel(), 0);
}

// The expected texts show the count text inserted as it is. An empty count gives "( threads)", and
// a long count is neither trimmed nor cut to the panel. kMin is written in full.
INSTANTIATE_TEST_SUITE_P(
    Values, ShowResultsPanel,
    testing::Values(
        ResultsCase{500, 4000, "8", "500 > REAL (MonoThread)", " Index Theorycal: 4000 > MultiThread (8 threads)"},
        ResultsCase{84, 0, "", "84 > REAL (MonoThread)", " Index Theorycal: 0 > MultiThread ( threads)"},
        ResultsCase{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), "4", "-2147483648 > REAL (MonoThread)",
                    " Index Theorycal: -2147483648 > MultiThread (4 threads)"},
        ResultsCase{120, 3840, "32 processors, hyperthreaded, two sockets", "120 > REAL (MonoThread)",
                    " Index Theorycal: 3840 > MultiThread (32 processors, hyperthreaded, two sockets threads)"}));

// The beep sounds once, while rows 21 to 74 are empty and before any of the
// panel is drawn.
TEST(ShowResultsPanelBeep, SoundsOnTheWipedScreenBeforeThePanel) {
  HeadlessScreen s;
  const auto pattern = s.fillWithPattern();
  showRunPanelOverPattern(s);
  std::vector<std::vector<std::uint16_t>> framesAtTone;
  // Every tone records the frame as it is at that moment.
  s.host.onTone = [&] { framesAtTone.push_back(s.screen.frame().snapshot()); };

  showResultsPanel(s.screen, 84, 336, "4");

  // Exactly one tone is heard.
  ASSERT_EQ(framesAtTone.size(), 1u);
  // At the tone, only the wipe of rows 21 to 74 has happened.
  EXPECT_TRUE(sameFrame(framesAtTone[0], clearedBelowTheHeader(pattern)));
}

}  // namespace
