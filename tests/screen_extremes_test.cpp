// Screen operations at the far ends of the int range, where a careless loop
// counter or coordinate sum overflows: each must end, leave the frame as the
// clipping rules say and keep the cursor on the grid.
#include <gtest/gtest.h>

#include <climits>

#include "tests/screen_fixture.h"

namespace {

struct ExtremeFill {
  const char* what;
  int row1, col1, row2, col2;
};

// Every cell lies off the grid, so locate refuses each one and each print
// goes on at the cursor, which starts at row 10, column 5: the first glyph
// lands there, each later one at column 1 of the next row.
const ExtremeFill kExtremeFills[] = {
    {"columns ending at the largest int", 10, INT_MAX - 1, 10, INT_MAX},
    {"rows ending at the largest int", INT_MAX - 1, 3, INT_MAX, 3},
    {"both ending at the largest int", INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX},
    {"columns starting at the smallest int", 10, INT_MIN, 10, INT_MIN + 1},
};

TEST(ScreenExtremes, FillCellsEndsAtTheEndsOfTheIntRange) {
  for (const ExtremeFill& fill : kExtremeFills) {
    SCOPED_TRACE(fill.what);
    HeadlessHost host;
    Screen screen(host);
    screen.openScreen(kFrameWidth, kFrameHeight, 16);
    screen.locate(10, 5);
    screen.fillCells(fill.row1, fill.col1, fill.row2, fill.col2, 219);

    Frame expected(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0);
    paintCell(expected, 10, 5, 219, 0xFFFF, 0);
    paintCell(expected, 11, 1, 219, 0xFFFF, 0);
    EXPECT_TRUE(screen.frame().snapshot() == expected);
    EXPECT_EQ(screen.cursorRow(), 12);
    EXPECT_EQ(screen.cursorColumn(), 1);
  }
}

}  // namespace
