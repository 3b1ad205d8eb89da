// The text grid: colours, the cursor with its wrap, line breaks, pending line
// feed and scrolling, and locate.

#include <string>
#include <vector>

#include "tests/screen_fixture.h"

namespace {

constexpr Color kForeground = 0xFFFAFA64;  // pixel 0xFFCC
constexpr Color kBackground = 0xFF14FF37;  // pixel 0x17E6

// n characters that differ from their neighbours, so a misplaced cell shows.
std::string letters(int n) {
  std::string text;
  // This cycles A to Z, so letters(128) runs through the alphabet four times and ends on 'X'.
  for (int i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

struct Cell {
  int row, column;
  char glyph;
};

// The cells of a text laid along one row from `column`.
std::vector<Cell> along(int row, int column, const std::string& text) {
  std::vector<Cell> cells;
  for (char c : text) cells.push_back({row, column++, c});
  return cells;
}

// Joins the cells of a text that a wrap or scroll has split.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ScreenOpen, StartsBlackWithWhiteOnBlackAtTheTopLeftAndNoKeys) {
  HeadlessHost host;
  Screen screen(host);
  screen.setColor(kForeground, kBackground);
  screen.keys().push('x');
  // The colour and the queued key set before openScreen are discarded: it starts white on black
  // with an empty queue. At 1024 by 600 with 8-pixel cells, that gives 75 rows of 128 columns.
  screen.openScreen(1024, 600, 16);

  EXPECT_EQ(screen.rows(), 75);
  EXPECT_EQ(screen.columns(), 128);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.pendingLineFeed());
  EXPECT_EQ(screen.readKey(), "");
  Frame expected(kFrameWidth * kFrameHeight, 0);
  EXPECT_EQ(frameDifference(expected, screen.frame().snapshot()), "");

  screen.printText("A", false);
  paintCell(expected, 1, 1, 'A', 0xFFFF, 0);
  EXPECT_EQ(frameDifference(expected, screen.frame().snapshot()), "");
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST_F(ScreenTest, ColoursBecomeFiveSixFivePixelsAndEachFormKeepsTheOtherColour) {
  const struct {
    Color color;
    std::uint16_t pixel;
  } conversions[] = {
      {0xFF87FF87, 0x87F0}, {0xFF14FF37, 0x17E6}, {0xFFFAFA64, 0xFFCC},
      {0xFFFFFFFF, 0xFFFF}, {0xFF000000, 0x0000}, {0x0087FF87, 0x87F0},
      {0x12345678, 0x32AF},
  };
  // Each colour becomes a 5-6-5 pixel from the top bits of red, green and blue, with alpha
  // ignored. For example, 0x12345678 gives red 0x34 >> 3 = 6, green 0x56 >> 2 = 21 and blue 0x78
  // >> 3 = 15, so (6 << 11) | (21 << 5) | 15 = 0x32AF.
  for (const auto& c : conversions) {
    SCOPED_TRACE(c.color);
    Frame expected = pixels();
    // Resetting to white on black before each form makes known the colour that the form leaves
    // alone. setColor with one colour sets only the foreground; with std::nullopt first, it sets
    // only the background.
    screen.setColor(0xFFFFFFFF, 0xFF000000);
    screen.setColor(c.color);
    // Going back to (1, 1) each round makes every conversion overwrite the same cells, so
    // expected, taken fresh each round, needs only that round's cells.
    screen.locate(1, 1);
    screen.printText("\xDB ", false);
    paintCell(expected, 1, 1, 219, c.pixel, 0);
    paintCell(expected, 1, 2, ' ', c.pixel, 0);

    screen.setColor(0xFFFFFFFF, 0xFF000000);
    screen.setColor(std::nullopt, c.color);
    screen.printText("\xDB ", false);
    paintCell(expected, 1, 3, 219, 0xFFFF, c.pixel);
    paintCell(expected, 1, 4, ' ', 0xFFFF, c.pixel);

    screen.setColor(c.color, c.color);
    screen.printText("A", false);
    paintCell(expected, 1, 5, 'A', c.pixel, c.pixel);
    EXPECT_EQ(frameDifference(expected, pixels()), "");
  }
}

struct PrintCase {
  const char* name;
  int row, column;  // 0, 0: parked on the bottom-right cell with a pending line feed
  std::string text;
  bool lineBreak;
  int scrolledRows;
  std::vector<Cell> painted;  // where the printed glyphs stand afterwards
  int endRow, endColumn;
  bool endPending;
};

const std::string k128 = letters(128);

// 128 glyphs from (36, 1) wrap to (37, 1), and the break goes on to (38, 1). A glyph that fills
// column 128 of row 75 parks there with a pending line feed instead of scrolling, and the next
// glyph or break scrolls first. So a full row 75 followed by a break scrolls twice, leaving that
// row on 73. 256 glyphs from (75, 1) park after the first row, scroll once at the 129th and park
// again.
const PrintCase kPrintCases[] = {
    {"one glyph", 1, 1, "A", false, 0, along(1, 1, "A"), 1, 2, false},
    {"127 spaces and a break on row 74 do not scroll", 74, 1, std::string(127, ' '), true, 0,
     along(74, 1, std::string(127, ' ')), 75, 1, false},
    {"a full row and a break move two rows, the middle one untouched", 36, 1, k128, true, 0,
     along(36, 1, k128), 38, 1, false},
    {"the wrap goes on at column 1 of the next row", 1, 127, "ABC", false, 0,
     along(1, 127, "AB") + along(2, 1, "C"), 2, 2, false},
    {"a row filled up to column 128 wraps at once", 1, 127, "AB", false, 0, along(1, 127, "AB"), 2,
     1, false},
    {"row 74 filled wraps to row 75 without a pending line feed", 74, 1, k128, false, 0,
     along(74, 1, k128), 75, 1, false},
    {"row 75 filled parks on the last cell", 75, 1, k128, false, 0, along(75, 1, k128), 75, 128,
     true},
    {"a wrap off row 75 scrolls before the next glyph", 75, 127, "ABC", false, 1,
     along(74, 127, "AB") + along(75, 1, "C"), 75, 2, false},
    {"two rows from row 75 scroll once and park", 75, 1, letters(256), false, 1,
     along(74, 1, k128) + along(75, 1, letters(256).substr(128)), 75, 128, true},
    {"a break on row 75 scrolls", 75, 1, "hi", true, 1, along(74, 1, "hi"), 75, 1, false},
    {"a full row 75 and a break scroll two rows", 75, 1, k128, true, 2, along(73, 1, k128), 75, 1,
     false},
    {"a bare break on row 75 scrolls in the background", 75, 1, "", true, 1, {}, 75, 1, false},
    {"a bare break on row 74 does not scroll", 74, 5, "", true, 0, {}, 75, 1, false},
    {"an empty text without a break does nothing", 10, 10, "", false, 0, {}, 10, 10, false},
    {"the pending line feed scrolls before the next glyph", 0, 0, "x", false, 1, along(75, 1, "x"),
     75, 2, false},
    {"the pending line feed and a bare break scroll two rows", 0, 0, "", true, 2, {}, 75, 1, false},
    {"an empty text without a break keeps the pending line feed", 0, 0, "", false, 0, {}, 75, 128,
     true},
    {"the pending line feed, then a full row parks again", 0, 0, k128, false, 1, along(75, 1, k128),
     75, 128, true},
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintTextTest : public ScreenTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintTextTest, MovesTheCursorAndPaintsAndScrollsExactly) {
  const PrintCase& c = GetParam();
  fillWithPattern();
  screen.setColor(kForeground, kBackground);
  if (c.row == 0)
    parkAtBottomRight();
  else
    screen.locate(c.row, c.column);
  // expected is taken after positioning, because parkAtBottomRight itself prints a row of '#'.
  Frame expected = pixels();

  screen.printText(c.text, c.lineBreak);

  // The scroll comes first because painted gives where the glyphs stand after it; painting first
  // would move them up with the picture.
  scrollUp(expected, c.scrolledRows, toPixel(kBackground));
  for (const Cell& cell : c.painted)
    paintCell(expected, cell.row, cell.column, static_cast<std::uint8_t>(cell.glyph),
              toPixel(kForeground), toPixel(kBackground));
  EXPECT_EQ(frameDifference(expected, pixels()), "");
  EXPECT_EQ(screen.cursorRow(), c.endRow);
  EXPECT_EQ(screen.cursorColumn(), c.endColumn);
  EXPECT_EQ(screen.pendingLineFeed(), c.endPending);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintTextTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& c) { return caseName(c.param.name); });

TEST_F(ScreenTest, EveryByteIsAGlyphIncludingTheHighHalf) {
  // Control bytes such as 0x01 and 0x7F, and bytes of the high half, are drawn as glyphs. The cast
  // to std::uint8_t keeps the high bytes from turning negative where char is signed.
  const std::string text = "\xB0\xB3\xDB\xFE\x01\x7F\xFF";
  screen.printText(text, false);
  Frame expected(kFrameWidth * kFrameHeight, 0);
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    paintCell(expected, 1, 1 + i, static_cast<std::uint8_t>(text[i]), 0xFFFF, 0);
  EXPECT_EQ(frameDifference(expected, pixels()), "");
}

TEST_F(ScreenTest, ScrollingMovesPixelDrawingsWithThePrintedCells) {
  screen.locate(75, 1);
  screen.printText("A", false);
  // Row 75 covers pixels 592 to 599, so the line at y = 598 lies inside it and must move up eight
  // pixels with the glyph. The text at y = 2 moves mostly off the top.
  screen.drawLine(3, 598, 1000, 598, 0xFFFF);
  screen.drawText(5, 2, "Z");
  Frame expected = pixels();
  screen.printText("", true);
  scrollUp(expected, 1, 0);
  EXPECT_EQ(frameDifference(expected, pixels()), "");
}

struct LocateCase {
  int row, column;
  int endRow, endColumn;
};

// Every case starts parked at (75, 128) with a pending line feed.
const LocateCase kLocateCases[] = {
    {76, 1, 75, 128},  {1, 129, 75, 128}, {76, 5, 75, 128}, {-1, 3, 75, 128},
    {3, -1, 75, 128},  {0, 0, 75, 128},   {5, 0, 5, 128},   {0, 7, 75, 7},
    {1, 1, 1, 1},      {75, 128, 75, 128},
};

// A row or column off the grid (76, 129 or a negative) leaves the cursor where it was. A 0 for
// either one keeps that coordinate and moves the other: (5, 0) goes to (5, 128), (0, 7) goes to
// (75, 7), and (0, 0) stays put. Every case drops the pending line feed.
TEST_F(ScreenTest, LocateMovesOnlyToCellsOnTheGridAndAlwaysCancelsThePendingLineFeed) {
  fillWithPattern();
  for (const LocateCase& c : kLocateCases) {
    SCOPED_TRACE(::testing::Message() << "locate(" << c.row << ", " << c.column << ")");
    // The cursor is parked again each round, because the print below moves it and each check needs
    // the pending feed set.
    parkAtBottomRight();
    Frame expected = pixels();
    screen.locate(c.row, c.column);
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorColumn(), c.endColumn);
    EXPECT_FALSE(screen.pendingLineFeed());
    EXPECT_EQ(frameDifference(expected, pixels()), "");

    // With the line feed cancelled, the next glyph lands where the cursor is
    // and nothing scrolls.
    screen.printText("x", false);
    paintCell(expected, c.endRow, c.endColumn, 'x', 0xFFFF, 0);
    EXPECT_EQ(frameDifference(expected, pixels()), "");
  }
}

}  // namespace
