// Drives the screen services with an arbitrary sequence of drawing operations
// decoded from the input: locate, printText (any bytes, with and without a
// line break), drawText, drawLine and drawBox at any coordinates, fillCells
// and setColor in its three forms. Besides the sanitizers, every operation is
// checked against the rules that hold whatever is drawn: the cursor stays on
// the grid, a pending line feed only ever waits in the bottom-right cell, pixel
// drawing leaves the cursor alone, and locate and setColor do exactly what
// they promise.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "screen/headless_host.h"
#include "screen/screen.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "screen rule broken: %s\n", what);
  std::abort();
}

// Half the time a value near the frame, where drawing is visible and the
// edges are; otherwise any int, far outside the frame included.
int coordinate(FuzzedDataProvider& in, int nearLow, int nearHigh) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(nearLow, nearHigh) : in.ConsumeIntegral<int>();
}

int pixelX(FuzzedDataProvider& in) { return coordinate(in, -64, kWidth + 64); }
int pixelY(FuzzedDataProvider& in) { return coordinate(in, -64, kHeight + 64); }

// start + step, held within the int range.
int nearby(int start, int step) {
  return static_cast<int>(std::clamp(static_cast<long long>(start) + step, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

struct Cursor {
  int row;
  int column;
  bool pending;
  bool operator==(const Cursor&) const = default;
};

Cursor cursorOf(const Screen& screen) {
  return {screen.cursorRow(), screen.cursorColumn(), screen.pendingLineFeed()};
}

void checkCursor(const Screen& screen) {
  require(screen.cursorRow() >= 1 && screen.cursorRow() <= screen.rows(), "cursor row on the grid");
  require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= screen.columns(), "cursor column on the grid");
  require(!screen.pendingLineFeed() ||
              (screen.cursorRow() == screen.rows() && screen.cursorColumn() == screen.columns()),
          "a pending line feed waits only in the bottom-right cell");
}

void locate(Screen& screen, FuzzedDataProvider& in) {
  const int row = coordinate(in, -2, screen.rows() + 2);
  const int column = coordinate(in, -2, screen.columns() + 2);
  Cursor expected = cursorOf(screen);
  expected.pending = false;
  const bool rowFits = row == 0 || (row >= 1 && row <= screen.rows());
  const bool columnFits = column == 0 || (column >= 1 && column <= screen.columns());
  if (rowFits && columnFits) {
    if (row != 0) expected.row = row;
    if (column != 0) expected.column = column;
  }
  screen.locate(row, column);
  require(cursorOf(screen) == expected, "locate moves to a cell on the grid or leaves the cursor");
}

void setColor(Screen& screen, FuzzedDataProvider& in) {
  const Color foreground = in.ConsumeIntegral<Color>();
  const Color background = in.ConsumeIntegral<Color>();
  const std::uint16_t oldForeground = screen.foregroundPixel();
  const std::uint16_t oldBackground = screen.backgroundPixel();
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      screen.setColor(foreground);
      require(screen.foregroundPixel() == toPixel(foreground) && screen.backgroundPixel() == oldBackground,
              "setColor(foreground) sets only the foreground");
      break;
    case 1:
      screen.setColor(std::nullopt, background);
      require(screen.foregroundPixel() == oldForeground && screen.backgroundPixel() == toPixel(background),
              "setColor(background) sets only the background");
      break;
    default:
      screen.setColor(foreground, background);
      require(screen.foregroundPixel() == toPixel(foreground) && screen.backgroundPixel() == toPixel(background),
              "setColor(both) sets both");
      break;
  }
}

// Pixel drawing: whatever the coordinates, the cursor stays as it was.
template <class Draw>
void drawPixels(Screen& screen, Draw&& draw) {
  const Cursor before = cursorOf(screen);
  draw();
  require(cursorOf(screen) == before, "pixel drawing leaves the cursor alone");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HeadlessHost host;
  static Screen screen(host);
  // Opening clears the whole frame, which under the fuzzer's instrumentation
  // costs more than most inputs; the screen is opened once and each input
  // starts from the cursor and colours of a fresh screen instead. Nothing the
  // operations do depends on the pixels already in the frame.
  static const bool opened = (screen.openScreen(kWidth, kHeight, 16), true);
  (void)opened;
  screen.locate(1, 1);
  screen.setColor(0xFFFFFFFF, 0xFF000000);

  FuzzedDataProvider in(data, size);
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 6)) {
      case 0:
        locate(screen, in);
        break;
      case 1: {
        const bool lineBreak = in.ConsumeBool();
        screen.printText(in.ConsumeRandomLengthString(), lineBreak);
        break;
      }
      case 2: {
        const int x = pixelX(in);
        const int y = pixelY(in);
        const Text text = in.ConsumeRandomLengthString();
        drawPixels(screen, [&] { screen.drawText(x, y, text); });
        break;
      }
      case 3:
      case 4: {
        const bool box = in.ConsumeBool();
        const int x1 = pixelX(in);
        const int y1 = pixelY(in);
        const int x2 = pixelX(in);
        const int y2 = pixelY(in);
        const auto pattern = in.ConsumeIntegral<std::uint16_t>();
        drawPixels(screen, [&] {
          if (box)
            screen.drawBox(x1, y1, x2, y2, pattern);
          else
            screen.drawLine(x1, y1, x2, y2, pattern);
        });
        break;
      }
      case 5: {
        // Each cell of fillCells is a locate and a print, so a fill is kept
        // small: either within a few cells around the grid (rows -5..80,
        // columns -5..135) and at most six columns wide, which crosses every
        // edge of the grid (where locate refuses the cell and the print goes
        // on at the cursor); or anywhere in the int range, the far ends
        // included, at most four rows by six columns.
        int row1, row2, col1, col2;
        if (in.ConsumeBool()) {
          row1 = in.ConsumeIntegralInRange(-5, 80);
          row2 = in.ConsumeIntegralInRange(-5, 80);
          col1 = in.ConsumeIntegralInRange(-5, 135);
          col2 = std::min(135, col1 + in.ConsumeIntegralInRange(-1, 5));
        } else {
          row1 = in.ConsumeIntegral<int>();
          col1 = in.ConsumeIntegral<int>();
          row2 = nearby(row1, in.ConsumeIntegralInRange(-1, 3));
          col2 = nearby(col1, in.ConsumeIntegralInRange(-1, 5));
        }
        screen.fillCells(row1, col1, row2, col2, in.ConsumeIntegral<std::uint8_t>());
        break;
      }
      default:
        setColor(screen, in);
        break;
    }
    checkCursor(screen);
  }
  require(screen.frame().width() == kWidth && screen.frame().height() == kHeight, "the frame keeps its size");
  return 0;
}
