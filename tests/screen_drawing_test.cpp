// Pixel drawing (lines and boxes with the dotting pattern, pixel text) and
// fillCells.

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tests/screen_fixture.h"

namespace {

constexpr Color kForeground = 0xFFFAFA64;  // pixel 0xFFCC
constexpr Color kBackground = 0xFF14FF37;  // pixel 0x17E6

// count pixels from (x, y), each (dx, dy) further on.
struct Span {
  int x, y, dx, dy, count;
};

struct DrawCase {
  const char* name;
  std::function<void(Screen&)> draw;
  // These are the expected foreground pixels. For drawBox the pattern runs on around the edges in
  // the order bottom, top, right, left, each edge drawn from its lower coordinate. In the 0x8001
  // case, which lights steps 0 and 15 of every 16, the 21-pixel bottom lights x = 0, 15, 16. The
  // top takes steps 21 to 41 and lights 31 and 32, so x = 10, 11. The right edge takes steps 42 to
  // 52 and lights y = 5, 6.
  std::vector<Span> drawn;
};

// With 0xAAAA every even step from the first end point is lit. From 45 to 975 is 931 pixels, of
// which 466 are lit, and the odd length makes the reverse line light the same ones. 0x8000 drawn
// from x = 20 towards 0 lights steps 0 and 16, which are x = 20 and 4. Clipping keeps the phase:
// from x = -3 the lit steps are -3, -1, 1, 3, 5, and only 1, 3, 5 show. The even-edges box has
// edges of 992 and 408 pixels, so each edge starts in phase.
const DrawCase kDrawCases[] = {
    {"dotted line from the left", [](Screen& s) { s.drawLine(45, 101, 975, 101, 0xAAAA); },
     {{45, 101, 2, 0, 466}}},
    {"dotted line from the right", [](Screen& s) { s.drawLine(975, 101, 45, 101, 0xAAAA); },
     {{45, 101, 2, 0, 466}}},
    {"the pattern counts from the first end point",
     [](Screen& s) { s.drawLine(20, 3, 0, 3, 0x8000); }, {{20, 3, 0, 0, 1}, {4, 3, 0, 0, 1}}},
    {"vertical line", [](Screen& s) { s.drawLine(5, 10, 5, 20, 0xFFFF); }, {{5, 10, 0, 1, 11}}},
    {"diagonal line", [](Screen& s) { s.drawLine(0, 0, 4, 4, 0xF000); }, {{0, 0, 1, 1, 4}}},
    {"a point", [](Screen& s) { s.drawLine(7, 7, 7, 7, 0x8000); }, {{7, 7, 0, 0, 1}}},
    {"a point skipped by the pattern", [](Screen& s) { s.drawLine(7, 7, 7, 7, 0x7FFF); }, {}},
    {"a clipped line keeps the phase of its off-frame start",
     [](Screen& s) { s.drawLine(-3, 5, 5, 5, 0xAAAA); }, {{1, 5, 2, 0, 3}}},
    {"a line across the whole int range",
     [](Screen& s) { s.drawLine(INT_MIN, 5, INT_MAX, 5, 0xFFFF); }, {{0, 5, 1, 0, 1024}}},
    {"a diagonal across the whole int range",
     [](Screen& s) { s.drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xAAAA); },
     {{0, 0, 2, 2, 300}}},
    {"a line far off the frame",
     [](Screen& s) { s.drawLine(INT_MIN, INT_MIN, INT_MIN, INT_MAX, 0xFFFF); }, {}},
    {"a line above the frame", [](Screen& s) { s.drawLine(2000, -5, 3000, -5, 0xFFFF); }, {}},
    {"dotted box, even edges",
     [](Screen& s) { s.drawBox(16, 170, 1007, 577, 0xAAAA); },
     {{16, 577, 2, 0, 496}, {16, 170, 2, 0, 496}, {1007, 170, 0, 2, 204}, {16, 170, 0, 2, 204}}},
    {"dotted box given by its other corners",
     [](Screen& s) { s.drawBox(1007, 577, 16, 170, 0xAAAA); },
     {{16, 577, 2, 0, 496}, {16, 170, 2, 0, 496}, {1007, 170, 0, 2, 204}, {16, 170, 0, 2, 204}}},
    {"dotted box, the pattern running on from edge to edge",
     [](Screen& s) { s.drawBox(16, 239, 1008, 575, 0xAAAA); },
     {{16, 575, 2, 0, 497}, {17, 239, 2, 0, 496}, {1008, 239, 0, 2, 169}, {16, 240, 0, 2, 168}}},
    {"box edges in the order bottom, top, right, left",
     [](Screen& s) { s.drawBox(0, 0, 20, 10, 0x8001); },
     {{0, 10, 0, 0, 1},
      {15, 10, 1, 0, 2},
      {10, 0, 1, 0, 2},
      {20, 5, 0, 1, 2}}},
    {"box with crossed corners", [](Screen& s) { s.drawBox(5, 2, 0, 4, 0x8000); },
     {{0, 4, 0, 0, 1}, {0, 3, 0, 0, 1}}},
    {"solid box", [](Screen& s) { s.drawBox(2, 3, 5, 6, 0xFFFF); },
     {{2, 6, 1, 0, 4}, {2, 3, 1, 0, 4}, {5, 3, 0, 1, 4}, {2, 3, 0, 1, 4}}},
    {"a box one pixel wide", [](Screen& s) { s.drawBox(10, 10, 10, 12, 0xFFFF); },
     {{10, 10, 0, 1, 3}}},
    {"box clipped at the top left", [](Screen& s) { s.drawBox(-5, -5, 3, 3, 0xFFFF); },
     {{0, 3, 1, 0, 4}, {3, 0, 0, 1, 4}}},
    {"box clipped at the bottom right", [](Screen& s) { s.drawBox(1020, 596, 1030, 610, 0xFFFF); },
     {{1020, 596, 1, 0, 4}, {1020, 596, 0, 1, 4}}},
    {"a box wider than the frame keeps the pattern running on",
     [](Screen& s) { s.drawBox(-1000000000, 10, 1000000000, 20, 0xAAAA); },
     {{0, 20, 2, 0, 512}, {1, 10, 2, 0, 512}}},
    {"a box around the whole int range",
     [](Screen& s) { s.drawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFF); }, {}},
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawTest : public ScreenTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTest, DrawsExactlyThePixelsOfThePatternInTheForeground) {
  const DrawCase& c = GetParam();
  fillWithPattern();
  // Parking at the bottom right with a pending line feed lets the last three checks show that
  // drawing neither moves the cursor, nor scrolls, nor cancels the pending feed.
  parkAtBottomRight();
  screen.setColor(kForeground, kBackground);
  Frame expected = pixels();

  c.draw(screen);

  for (const Span& span : c.drawn)
    for (int i = 0; i < span.count; ++i)
      pixelAt(expected, span.x + i * span.dx, span.y + i * span.dy) = toPixel(kForeground);
  EXPECT_EQ(frameDifference(expected, pixels()), "");
  EXPECT_EQ(screen.cursorRow(), 75);
  EXPECT_EQ(screen.cursorColumn(), 128);
  EXPECT_TRUE(screen.pendingLineFeed());
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTest, ::testing::ValuesIn(kDrawCases),
                         [](const auto& c) { return caseName(c.param.name); });

TEST_F(ScreenTest, DrawTextPaintsOnlyTheSetGlyphPixelsClippedAndNeverWrapped) {
  const struct {
    int x, y;
    std::string text;
  } cases[] = {
      {1020, 0, "AB"},         {-4, 0, "AB"},      {0, -3, "A"},          {0, 596, "A"},
      {1000, 100, "ABCDEF"},   {5, 9, "\xDB\xB0\xFE\xB3"}, {INT_MAX - 4, 0, "AB"},
      {INT_MIN, 0, "AB"},      {0, INT_MIN, "A"},  {-20, 300, "ABCDEFG"},
  };
  fillWithPattern();
  screen.setColor(kForeground, kBackground);
  // The cases run one after another on the same screen, each compared with the frame as the
  // previous case left it. paintText sets only a glyph's set pixels, so this also shows that
  // drawText paints no glyph background.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "drawText(" << c.x << ", " << c.y << ", " << c.text << ")");
    Frame expected = pixels();
    screen.drawText(c.x, c.y, c.text);
    paintText(expected, c.x, c.y, c.text, toPixel(kForeground));
    EXPECT_EQ(frameDifference(expected, pixels()), "");
  }
  // The cursor is still where openScreen put it, even after text drawn at the far ends of the int
  // range.
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// The screen opens all black, so every nonzero pixel here was drawn. At x = 1020 only the first
// glyph's leftmost four columns fit, and nothing may appear on a later text row or wrap round to
// the left edge.
TEST_F(ScreenTest, DrawTextAtTheRightEdgeShowsPartOfTheFirstGlyphOnly) {
  screen.drawText(1020, 0, "AB");
  const Frame frame = pixels();
  int lit = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] == 0) continue;
    ++lit;
    EXPECT_GE(i % kFrameWidth, 1020u);
    EXPECT_LT(i / kFrameWidth, 8u);
  }
  EXPECT_GT(lit, 0);
}

TEST_F(ScreenTest, FillCellsFillsTheRectangleAndEndsBelowIt) {
  fillWithPattern();
  parkAtBottomRight();
  screen.setColor(kForeground, kBackground);
  Frame expected = pixels();

  // Rows 72 to 73 and columns 4 to 125 are both inclusive. Afterwards the cursor stands at column
  // 1 of the row below, 74, the pending feed is gone and nothing has scrolled.
  screen.fillCells(72, 4, 73, 125, 219);

  for (int row = 72; row <= 73; ++row)
    for (int column = 4; column <= 125; ++column)
      paintCell(expected, row, column, 219, toPixel(kForeground), toPixel(kBackground));
  EXPECT_EQ(frameDifference(expected, pixels()), "");
  EXPECT_EQ(screen.cursorRow(), 74);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.pendingLineFeed());
}

// Reaching row 75, every cell's line break scrolls, so the picture left
// behind shows the order in which the cells were filled.
TEST_F(ScreenTest, FillCellsGoesColumnByColumnTopToBottom) {
  fillWithPattern();
  screen.setColor(kForeground, kBackground);
  const std::uint16_t fg = toPixel(kForeground), bg = toPixel(kBackground);
  Frame expected = pixels();

  // For each column c, cell (74, c) breaks to row 75 and cell (75, c) breaks past it and scrolls.
  // So each column scrolls once, and column 1's cells end one row above column 2's.
  screen.fillCells(74, 1, 75, 2, 176);

  for (int column = 1; column <= 2; ++column) {
    paintCell(expected, 74, column, 176, fg, bg);
    paintCell(expected, 75, column, 176, fg, bg);
    scrollUp(expected, 1, bg);
  }
  EXPECT_EQ(frameDifference(expected, pixels()), "");
  EXPECT_EQ(screen.cursorRow(), 75);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenTest, FillCellsCancelsAPendingLineFeedWithoutScrolling) {
  fillWithPattern();
  parkAtBottomRight();
  Frame expected = pixels();
  // No setColor is called here, so the cell is white (0xFFFF) on black. The pending feed is
  // dropped rather than carried out, and the cursor lands on row 2.
  screen.fillCells(1, 1, 1, 1, 219);
  paintCell(expected, 1, 1, 219, 0xFFFF, 0);
  EXPECT_EQ(frameDifference(expected, pixels()), "");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// An empty row or column range paints nothing and does not move the cursor. This covers (75, 128,
// 1, 1) and ranges whose other side spans the whole int.
TEST_F(ScreenTest, FillCellsWithAnEmptyRangePaintsNothingAndLeavesTheCursor) {
  const struct {
    int row1, col1, row2, col2;
  } empty[] = {
      {5, 5, 4, 5}, {5, 5, 5, 4}, {5, 6, 4, 5}, {75, 128, 1, 1},
      // One range empty, the other as wide as the int.
      {5, INT_MIN, 4, INT_MAX}, {INT_MIN, 5, INT_MAX, 4},
  };
  fillWithPattern();
  parkAtBottomRight();
  const Frame before = pixels();
  for (const auto& r : empty) {
    // A non-empty fill cancels the pending feed, but an empty one leaves it set.
    screen.fillCells(r.row1, r.col1, r.row2, r.col2, 219);
    EXPECT_EQ(frameDifference(before, pixels()), "");
    EXPECT_EQ(screen.cursorRow(), 75);
    EXPECT_EQ(screen.cursorColumn(), 128);
    EXPECT_TRUE(screen.pendingLineFeed());
  }
}

}  // namespace
