/*
 * Draws the red panels behind the run and results messages, and the shadowed pixel text the views
 * share. A panel is painted shadow first, then block, then frame, so the block hides the shadow
 * except its bottom row and left column. The run panel also fades the banner in and shows its
 * captions without pauses. The results panel first clears the lower screen and beeps, then prints
 * both indices.
 */
#include "views/panels.h"

#include "app/scoring.h"
#include "views/banner.h"
#include "views/clear_rows.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kShadowColour = 0xFFE10000;
constexpr Color kBlockColour = 0xFFFF3200;
constexpr Color kFrameColour = 0xFFFF9696;
constexpr Color kTheoreticalColour = 0xFFFFFF32;
constexpr std::uint8_t kLightShade = 176;
constexpr std::uint8_t kFullBlock = 219;
const Text kSmallSquare(1, '\xFE');

struct CellRect {
  int row1, col1, row2, col2;
};

struct PixelRect {
  int x1, y1, x2, y2;
};

// A panel is a block of full-block cells over a light-shade shadow that sits
// one row lower and one column further left, with a frame line inside.
struct PanelShape {
  CellRect shadow;
  CellRect block;
  PixelRect frame;
};

constexpr PanelShape kRunPanel{{34, 37, 38, 89}, {33, 38, 37, 90}, {303, 260, 711, 291}};
constexpr PanelShape kResultsPanel{{23, 37, 28, 90}, {22, 38, 27, 91}, {303, 170, 719, 211}};

// The lower part of the screen that the results replace: columns 1 to 127
// of these rows.
constexpr int kClearFirstRow = 21;
constexpr int kClearLastRow = 74;

void fillCellRect(Screen& screen, CellRect r, std::uint8_t glyph) {
  screen.fillCells(r.row1, r.col1, r.row2, r.col2, glyph);
}

void drawPanel(Screen& screen, const PanelShape& panel) {
  screen.setColor(kShadowColour, kBlack);
  fillCellRect(screen, panel.shadow, kLightShade);
  screen.setColor(kBlockColour, kBlack);
  fillCellRect(screen, panel.block, kFullBlock);
  screen.setColor(kFrameColour);
  screen.drawBox(panel.frame.x1, panel.frame.y1, panel.frame.x2, panel.frame.y2, 0xFFFF);
}

}  // namespace

// The black copy goes at (x, y) and the coloured copy 2 pixels right and 2 up over it, so the
// black shows below and to the left. The foreground is left at `colour`.
void drawShadowedText(Screen& screen, int x, int y, const Text& text, Color colour) {
  screen.setColor(kBlack);
  screen.drawText(x, y, text);
  screen.setColor(colour);
  screen.drawText(x + 2, y - 2, text);
}

void showRunPanel(Screen& screen, const BannerRows& rows) {
  drawPanel(screen, kRunPanel);
  drawShadowedText(screen, 390, 273, "CALCULANDO / calculating ...", kWhite);
  bannerFadeIn(screen, rows, kRunBannerOrigin);
  showBannerCaptions(screen, kRunBannerOrigin, false);
}

void showResultsPanel(Screen& screen, std::int32_t singleThreadIndex, std::int32_t theoreticalIndex,
                      const Text& processorCountText) {
  // Clearing rows 21 to 74 removes the run panel and its banner before the results panel is drawn
  // over the same area.
  clearRows(screen, kClearFirstRow, kClearLastRow);
  screen.beep();
  drawPanel(screen, kResultsPanel);
  drawShadowedText(screen, 315, 180, kSmallSquare + " VORLANdine index: ", kWhite);
  // The index is a separate draw at x 485, so its position does not depend on the label's drawn
  // width.
  drawShadowedText(screen, 485, 180, formatInt(singleThreadIndex) + " > REAL (MonoThread)", kWhite);
  drawShadowedText(screen, 315, 198,
                   kSmallSquare + " Index Theorycal: " + formatInt(theoreticalIndex) +
                       " > MultiThread (" + processorCountText + " threads)",
                   kTheoreticalColour);
}
