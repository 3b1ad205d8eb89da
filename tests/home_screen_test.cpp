/*
 * Checks the home screen's drawing on a 1024 x 600 screen, where 8 x 8 glyph cells give 128
 * columns by 75 rows. Each test draws into a headless screen, snapshots its frame and compares
 * cells or pixel blocks through the cell_pixels helpers, so the tests look at pixels rather than
 * at calls. Besides the picture, the tests pin the cursor and colours the drawing leaves behind
 * and the cells it must not touch. They also require that drawing again over other content
 * reproduces the first frame exactly.
 */
#include "views/home_screen.h"

#include <gtest/gtest.h>

#include "screen/headless_host.h"
#include "tests/cell_pixels.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kMarker = 0xFF12AB34;

// A run of n copies of byte 0xDB, the full-block glyph that the frame and the bands are built
// from.
Text blocks(int n) { return Text(static_cast<std::size_t>(n), '\xDB'); }

class HomeScreenTest : public ::testing::Test {
 protected:
  // Each test starts from a freshly opened 16-bit screen, so no state carries over from one test
  // to the next.
  void SetUp() override { screen.openScreen(1024, 600, 16); }

  // Marks column 128 of every row, which the home screen must leave alone.
  void markLastColumn() {
    // A colour pair that none of the expected rows uses, so any overwrite of the marks shows up as
    // a pixel difference.
    screen.setColor(kMarker, 0xFF0000FF);
    for (int row = 1; row <= 75; ++row) {
      screen.locate(row, 128);
      screen.printText("#", false);
    }
    // Restores white on black so that the drawing under test does not start from the marker
    // colours.
    screen.setColor(kWhite, kBlack);
  }

  HeadlessHost host;
  Screen screen{host};
};

struct Cells {
  int column;
  Text text;
  Color fg;
  Color bg;
};

struct RowCase {
  int row;
  std::vector<Cells> cells;
};

TEST_F(HomeScreenTest, RowsShowFrameHeadingsDescriptionsAndPrompt) {
  const Text english =
      "Computational perfomance test based on KOLTRAPID++ optimized algorithm";
  const Text spanishDescription =
      " EL ALGORITMO OPTIMIZADO KOLTRAPID++ CALCULA EL PRIMER MILLON DE NUMEROS PRIMOS PARA "
      "OBTENER EL INDICE VORLANDINE";
  const Text englishDescription =
      " The optimized KOLTRAPID++ algorithm calculates the first million of prime numbers to "
      "obtain the VORLANDINE index";
  const Text prompt =
      "PULSE UNA TECLA PARA INICIAR BENCHMARK / Press any key to start benchmark ... ";
  // Each row lists its runs from left to right. For example, row 36 holds 22 spaces, then the
  // 78-byte prompt from column 23, then 27 spaces from column 101 (23 + 78), ending at column 127.
  const std::vector<RowCase> cases = {
      {3,
       {{1, "  ", kBlack, kBlack},
        {3, blocks(121), 0xFF3232FA, kBlack},
        {124, blocks(3), 0xFF3232C8, kBlack},
        {127, " ", kBlack, kBlack}}},
      {12,
       {{1, "  ", kBlack, kBlack},
        {3, blocks(3), 0xFF3232C8, kBlack},
        {6, blocks(121), 0xFF323296, kBlack},
        {127, " ", kBlack, kBlack}}},
      {15, {{1, spaces(128), kBlack, kBlack}}},
      {10,
       {{1, "  ", kBlack, kBlack},
        {3, blocks(3), 0xFF3232FA, kBlack},
        {6, blocks(22), 0xFF9696FF, kBlack},
        {28, english, 0xFF0000DC, 0xFF9696FF},
        {98, blocks(26), 0xFF9696FF, kBlack},
        {124, blocks(3), 0xFF323296, kBlack},
        {127, " ", kBlack, kBlack}}},
      {17,
       {{1, "  ", kBlack, kBlack},
        {3, blocks(4), kWhite, kBlack},
        {7, "\xFE" + spanishDescription, 0xFF000050, kWhite},
        {121, blocks(6), kWhite, kBlack},
        {127, " ", kBlack, kBlack}}},
      {19,
       {{1, "  ", kBlack, kBlack},
        {3, blocks(4), kWhite, kBlack},
        {7, "\xFE" + englishDescription, 0xFFC83C3C, kWhite},
        {121, blocks(6), kWhite, kBlack},
        {127, " ", kBlack, kBlack}}},
      {36, {{1, spaces(22), kBlack, kBlack}, {23, prompt, 0xFFFFC8C8, kBlack}, {101, spaces(27), kBlack, kBlack}}},
  };

  drawHomeScreen(screen);
  const Frame frame = screen.frame().snapshot();
  for (const RowCase& c : cases) {
    for (const Cells& cells : c.cells) {
      EXPECT_TRUE(cellsHold(frame, c.row, cells.column, cells.text, cells.fg, cells.bg))
          << "row " << c.row;
    }
  }
  // The state the drawing leaves is checked as well: the cursor at the start of the row after the
  // prompt, with the prompt's colours still current.
  EXPECT_EQ(screen.cursorRow(), 37);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.foregroundPixel(), toPixel(0xFFFFC8C8));
  EXPECT_EQ(screen.backgroundPixel(), toPixel(kBlack));
}

TEST_F(HomeScreenTest, LastColumnIsNeverCleared) {
  markLastColumn();
  const Frame before = screen.frame().snapshot();
  drawHomeScreen(screen);
  const Frame after = screen.frame().snapshot();
  // Column 128 of all 75 rows must match the marks exactly, while the next check confirms that the
  // clear stops one column short of it.
  EXPECT_EQ(cellBlock(after, 1, 75, 128, 128), cellBlock(before, 1, 75, 128, 128));
  // The clear still reaches column 127 of its rows.
  EXPECT_TRUE(cellsHold(after, 74, 127, " ", kBlack, kBlack));
}

TEST_F(HomeScreenTest, ErasePromptBlanksRow36AndNothingElse) {
  markLastColumn();
  drawHomeScreen(screen);
  const Frame before = screen.frame().snapshot();
  // Only row 36 may change; the blocks above and below it cover every other row, the column-128
  // marks included.
  erasePrompt(screen);
  const Frame after = screen.frame().snapshot();

  EXPECT_TRUE(cellsHold(after, 36, 1, spaces(128), kBlack, kBlack));
  EXPECT_EQ(cellBlock(after, 1, 35, 1, 128), cellBlock(before, 1, 35, 1, 128));
  EXPECT_EQ(cellBlock(after, 37, 75, 1, 128), cellBlock(before, 37, 75, 1, 128));
  // Erasing leaves the prompt's colours current rather than restoring earlier ones.
  EXPECT_EQ(screen.foregroundPixel(), toPixel(0xFFFFC8C8));
  EXPECT_EQ(screen.backgroundPixel(), toPixel(kBlack));
}

// After R the next run cycle draws over the results, the chart and the
// command bar; the picture must come out as it did the first time.
TEST_F(HomeScreenTest, SecondDrawingIsIdenticalToTheFirst) {
  drawHomeScreen(screen);
  const Frame first = screen.frame().snapshot();

  erasePrompt(screen);
  // Disturbs what the home screen might depend on: other current colours, a filled block of cells,
  // a line across the frame and the command bar.
  screen.setColor(0xFFFF0000, 0xFF00FF00);
  screen.fillCells(19, 1, 74, 127, 176);
  screen.drawLine(0, 150, 1015, 150, 0xFFFF);
  drawCommandBar(screen);
  drawHomeScreen(screen);

  // Equal whole frames mean the drawing paints every pixel it owns, whatever colours and content
  // it finds beforehand.
  EXPECT_EQ(screen.frame().snapshot(), first);
}

TEST_F(HomeScreenTest, CommandBarBandTextAndColours) {
  // Non-default colours beforehand show that the bar sets its own; afterwards white on black must
  // be current.
  screen.setColor(0xFFFF0000, 0xFF00FF00);
  drawCommandBar(screen);
  const Frame frame = screen.frame().snapshot();

  // The band: text rows 72 and 73, columns 4 to 125; the text starts at x 50.
  EXPECT_TRUE(cellsHold(frame, 72, 4, blocks(3), 0xFF3232C8, kBlack));
  EXPECT_TRUE(cellsHold(frame, 73, 123, blocks(3), 0xFF3232C8, kBlack));
  EXPECT_TRUE(cellsHold(frame, 72, 3, " ", kBlack, kBlack));
  EXPECT_TRUE(cellsHold(frame, 72, 126, " ", kBlack, kBlack));
  // The two vertical bars (glyph 179, characters 50 and 94) stand in white
  // over their dark-blue shadow, two pixels down and left.
  for (int bar : {49, 93}) {
    // Offset 3 within the glyph is where the test expects the bar's white stroke; for bar 49 this
    // gives x = 52 + 392 + 3 = 447.
    const int x = 52 + 8 * bar + 3;
    for (int y = 573; y <= 580; ++y) {
      EXPECT_EQ(pixelAt(frame, x, y), toPixel(kWhite)) << "bar " << bar << " y " << y;
    }
    // The shadow's pixel at y 582 lies two rows below the stroke's last white row, 580, and two
    // pixels to its left.
    EXPECT_EQ(pixelAt(frame, x - 2, 582), toPixel(0xFF000064)) << "bar " << bar;
  }
  EXPECT_EQ(screen.foregroundPixel(), toPixel(kWhite));
  EXPECT_EQ(screen.backgroundPixel(), toPixel(kBlack));
}

}  // namespace
