#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/host.h"
#include "screen/key_queue.h"
#include "screen/shared_frame.h"

// Texts are 8-bit, one byte per cell, shown with the code page 437 glyphs.
using Text = std::string;

// Colours are handed over as 0xAARRGGBB; the alpha byte is ignored.
using Color = std::uint32_t;

// 0xAARRGGBB -> 5-6-5 pixel: the top 5 bits of red, 6 of green, 5 of blue.
constexpr std::uint16_t toPixel(Color c) {
  return static_cast<std::uint16_t>((((c >> 16) & 0xFFu) >> 3) << 11 |
                                    (((c >> 8) & 0xFFu) >> 2) << 5 | ((c & 0xFFu) >> 3));
}

// The screen services: one window with a 16-bit frame overlaid by a text grid
// of 8x8 cells (128 columns x 75 rows at 1024 x 600), the current colours,
// the text cursor with its pending line feed, the key queue with its
// key-arrived flag, pauses and the beep. Every operation is called from the
// program's one thread; the host serves the window on a thread of its own.
// Rows and columns count from 1; pixel coordinates from 0 at the top left.
class Screen {
 public:
  explicit Screen(Host& host) : host_(host) {}

  // Opens the window: frame black, white on black, cursor at row 1, column 1,
  // pending line feed clear, key queue empty. When the host cannot open the
  // window, prints "vorlandine: cannot open the window: <reason>" on stderr
  // and ends the process with exit code 1.
  void openScreen(int width, int height, int bitsPerPixel);

  // Sets the foreground, the background or both; a colour not passed stays.
  void setColor(std::optional<Color> foreground, std::optional<Color> background = std::nullopt);

  // Moves the text cursor; nothing is drawn. 0 leaves that coordinate as it
  // is; a nonzero row outside 1..rows or column outside 1..columns leaves the
  // cursor where it is. Every call clears the pending line feed.
  void locate(int row, int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  // Paints each byte as a glyph into the cell at the cursor (glyph pixels in
  // the foreground, the rest of the cell in the background) and moves right;
  // past the last column it goes on at column 1 of the next row; then, when
  // lineBreak, goes to column 1 of the next row. Past the last row the
  // picture scrolls up, except that a print whose last glyph filled the
  // bottom-right cell parks the cursor there with a pending line feed.
  void printText(const Text& text, bool lineBreak);

  // Pixel drawing in the foreground colour; none moves the cursor, and
  // pixels outside the frame are skipped.
  // drawText: only the glyphs' set pixels, never wrapped.
  void drawText(int x, int y, const Text& text);
  // drawLine: pixel k from (x1, y1) is drawn when bit 15 - (k mod 16) of
  // pattern is 1.
  void drawLine(int x1, int y1, int x2, int y2, std::uint16_t pattern);
  // drawBox: corners sorted; the pattern runs on over the bottom edge (x1 to
  // x2), the top edge (x1 to x2), the right edge (y1 to y2) and the left edge
  // (y1 to y2), each edge including both its corners.
  void drawBox(int x1, int y1, int x2, int y2, std::uint16_t pattern);

  // Fills rows row1..row2 x columns col1..col2 with one glyph in the current
  // colours, column by column, each cell by locate and a one-byte print with
  // a line break; ends at row row2 + 1, column 1. Nothing when a range is
  // empty.
  void fillCells(int row1, int col1, int row2, int col2, std::uint8_t glyph);

  // Never waits: the oldest key as text ("" when none; one byte for a
  // character; 255 then k for 255 + 256 x k). Clears the key-arrived flag.
  Text readKey();
  // Waits, looking every 20 ms, until a key is queued; takes and returns it.
  int getKey();
  // Waits, looking every 50 ms, until the key-arrived flag is set; clears it
  // and leaves the queue untouched.
  void waitForKey();
  // ms <= 0: returns at once; 1..99: waits ms, keys ignored; 100 or more: in
  // 50 ms steps, returns early (clearing the flag) when the flag is set,
  // until 50 ms or less remain, which are waited without looking.
  void pause(int ms);
  // A 1000 Hz tone of 250 ms; returns when it has ended.
  void beep();
  // Closes the window and ends the process with that code.
  [[noreturn]] void endProgram(int code);

  // Read access for tests, benchmarks and the window side.
  SharedFrame& frame() { return frame_; }
  KeyQueue& keys() { return keys_; }
  std::uint16_t foregroundPixel() const { return foreground_; }
  std::uint16_t backgroundPixel() const { return background_; }
  bool pendingLineFeed() const { return pendingLineFeed_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  Host& host_;
  SharedFrame frame_;
  KeyQueue keys_;
  int rows_ = 75;
  int columns_ = 128;
  std::uint16_t foreground_ = 0xFFFF;
  std::uint16_t background_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool pendingLineFeed_ = false;
};

// n spaces; "" when n <= 0.
Text spaces(int n);
// a..z to A..Z; every other byte unchanged.
Text toUpper(const Text& text);
