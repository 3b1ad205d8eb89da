#include "screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/error_output.h"
#include "screen/glyphs.h"

namespace {

constexpr int kCell = 8;
constexpr int kCloseOrExtendedMarker = 255;

// Pixel writes on a frame of width x height, skipping what lies outside.
struct Canvas {
  std::vector<std::uint16_t>& pixels;
  int width;
  int height;

  void plot(int x, int y, std::uint16_t pixel) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixel;
  }

  // The whole 8x8 cell: glyph pixels in the foreground, the rest in the
  // background.
  void paintCell(int row, int column, std::uint8_t code, std::uint16_t fg, std::uint16_t bg) {
    const Glyph& glyph = kCp437Glyphs[code];
    const int x0 = (column - 1) * kCell;
    const int y0 = (row - 1) * kCell;
    for (int dy = 0; dy < kCell; ++dy)
      for (int dx = 0; dx < kCell; ++dx) plot(x0 + dx, y0 + dy, (glyph[dy] & (0x80u >> dx)) ? fg : bg);
  }

  // Only the glyph's set pixels.
  void drawGlyph(int x0, int y0, std::uint8_t code, std::uint16_t fg) {
    if (x0 >= width || y0 >= height || x0 + kCell <= 0 || y0 + kCell <= 0) return;
    const Glyph& glyph = kCp437Glyphs[code];
    for (int dy = 0; dy < kCell; ++dy)
      for (int dx = 0; dx < kCell; ++dx)
        if (glyph[dy] & (0x80u >> dx)) plot(x0 + dx, y0 + dy, fg);
  }

  // Moves text rows 1..rows up by n rows and paints the n rows that come in
  // at the bottom in the background colour.
  void scrollUp(int n, int rows, std::uint16_t bg) {
    const std::size_t rowPixels = static_cast<std::size_t>(width) * kCell;
    const std::size_t total = rowPixels * static_cast<std::size_t>(rows);
    const std::size_t shift = rowPixels * static_cast<std::size_t>(std::min(n, rows));
    std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(shift), pixels.begin() + static_cast<std::ptrdiff_t>(total),
              pixels.begin());
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(total - shift), pixels.begin() + static_cast<std::ptrdiff_t>(total), bg);
  }
};

// The dotting pattern: pixel k of a run is drawn when bit 15 - (k mod 16) is 1.
bool patternDraws(std::uint16_t pattern, long long k) { return (pattern >> (15 - k % 16)) & 1u; }

// Visits the pixels of the segment from (x1, y1) to (x2, y2), both included,
// going on with the pattern count k. Pixel i of the n + 1 pixels lies i steps
// along the major axis, its minor coordinate rounded to nearest. Only the
// steps that can fall inside the frame are walked, so that a segment reaching
// far past the frame costs no more than a visible one.
void patternedSegment(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint16_t pattern, long long& k,
                      std::uint16_t fg) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long a1 = xMajor ? x1 : y1;
  const long long b1 = xMajor ? y1 : x1;
  const long long da = xMajor ? dx : dy;
  const long long db = xMajor ? dy : dx;
  const long long limit = xMajor ? canvas.width : canvas.height;

  long long first = 0;
  long long last = n;
  if (da > 0) {
    first = std::max(first, -a1);
    last = std::min(last, limit - 1 - a1);
  } else if (da < 0) {
    first = std::max(first, a1 - (limit - 1));
    last = std::min(last, a1);
  } else if (a1 < 0 || a1 >= limit) {
    last = -1;
  }
  const long long step = da > 0 ? 1 : -1;
  const long long minorStep = db > 0 ? 1 : -1;
  for (long long i = first; i <= last; ++i) {
    if (!patternDraws(pattern, k + i)) continue;
    __extension__ using Wide = __int128;
    const long long minorOffset =
        n == 0 ? 0 : static_cast<long long>((2 * static_cast<Wide>(i) * std::llabs(db) + n) / (2 * static_cast<Wide>(n)));
    const long long a = a1 + step * i;
    const long long b = b1 + minorStep * minorOffset;
    const long long x = xMajor ? a : b;
    const long long y = xMajor ? b : a;
    if (x >= 0 && x < canvas.width && y >= 0 && y < canvas.height) canvas.plot(static_cast<int>(x), static_cast<int>(y), fg);
  }
  k += n + 1;
}

}  // namespace

void Screen::openScreen(int width, int height, int /*bitsPerPixel: the frame is always 16-bit*/) {
  frame_.reset(width, height);
  columns_ = width / kCell;
  rows_ = height / kCell;
  foreground_ = 0xFFFF;
  background_ = 0;
  row_ = 1;
  column_ = 1;
  pendingLineFeed_ = false;
  keys_.clear();
  std::string reason;
  if (!host_.openWindow(width, height, frame_, keys_, reason)) {
    writeErrorLine("vorlandine: cannot open the window: " + reason);
    host_.exitProcess(1);
  }
}

void Screen::setColor(std::optional<Color> foreground, std::optional<Color> background) {
  if (foreground) foreground_ = toPixel(*foreground);
  if (background) background_ = toPixel(*background);
}

void Screen::locate(int row, int column) {
  pendingLineFeed_ = false;
  if (row != 0 && (row < 1 || row > rows_)) return;
  if (column != 0 && (column < 1 || column > columns_)) return;
  if (row != 0) row_ = row;
  if (column != 0) column_ = column;
}

void Screen::printText(const Text& text, bool lineBreak) {
  if (text.empty() && !lineBreak) return;
  frame_.modify([&](std::vector<std::uint16_t>& pixels) {
    Canvas canvas{pixels, frame_.width(), frame_.height()};
    auto scrollIfBelow = [&] {
      if (row_ > rows_) {
        canvas.scrollUp(row_ - rows_, rows_, background_);
        row_ = rows_;
      }
    };
    if (pendingLineFeed_) {
      pendingLineFeed_ = false;
      ++row_;
      column_ = 1;
      scrollIfBelow();
    }
    for (const char byte : text) {
      scrollIfBelow();
      canvas.paintCell(row_, column_, static_cast<std::uint8_t>(byte), foreground_, background_);
      if (++column_ > columns_) {
        column_ = 1;
        ++row_;
      }
    }
    if (lineBreak) {
      ++row_;
      column_ = 1;
      scrollIfBelow();
    } else if (row_ > rows_) {
      // The last glyph filled the bottom-right cell: the line feed waits for
      // the next print, so that a locate in between scrolls nothing.
      row_ = rows_;
      column_ = columns_;
      pendingLineFeed_ = true;
    }
  });
}

void Screen::drawText(int x, int y, const Text& text) {
  if (text.empty()) return;
  frame_.modify([&](std::vector<std::uint16_t>& pixels) {
    Canvas canvas{pixels, frame_.width(), frame_.height()};
    long glyphX = x;
    for (const char byte : text) {
      if (glyphX >= canvas.width) break;  // the rest lies right of the frame
      canvas.drawGlyph(static_cast<int>(glyphX), y, static_cast<std::uint8_t>(byte), foreground_);
      glyphX += kCell;
    }
  });
}

void Screen::drawLine(int x1, int y1, int x2, int y2, std::uint16_t pattern) {
  frame_.modify([&](std::vector<std::uint16_t>& pixels) {
    Canvas canvas{pixels, frame_.width(), frame_.height()};
    long long k = 0;
    patternedSegment(canvas, x1, y1, x2, y2, pattern, k, foreground_);
  });
}

void Screen::drawBox(int x1, int y1, int x2, int y2, std::uint16_t pattern) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  frame_.modify([&](std::vector<std::uint16_t>& pixels) {
    Canvas canvas{pixels, frame_.width(), frame_.height()};
    long long k = 0;
    patternedSegment(canvas, x1, y2, x2, y2, pattern, k, foreground_);  // bottom
    patternedSegment(canvas, x1, y1, x2, y1, pattern, k, foreground_);  // top
    patternedSegment(canvas, x2, y1, x2, y2, pattern, k, foreground_);  // right
    patternedSegment(canvas, x1, y1, x1, y2, pattern, k, foreground_);  // left
  });
}

void Screen::fillCells(int row1, int col1, int row2, int col2, std::uint8_t glyph) {
  // Checked first: an empty row range would otherwise still walk every
  // column of the column range.
  if (row1 > row2 || col1 > col2) return;
  const Text cell(1, static_cast<char>(glyph));
  // Counted wider than int, so that a range ending at the largest int ends.
  for (long long column = col1; column <= col2; ++column)
    for (long long row = row1; row <= row2; ++row) {
      locate(static_cast<int>(row), static_cast<int>(column));
      printText(cell, true);
    }
}

Text Screen::readKey() {
  const std::optional<int> code = keys_.take();
  if (!code) {
    host_.keyPollIdle();
    return {};
  }
  if (*code >= 0 && *code <= 0xFF) return Text(1, static_cast<char>(*code));
  // 255 + 256 x k reads as glyph 255 followed by byte k.
  const char k = static_cast<char>(((*code - kCloseOrExtendedMarker) / 256) & 0xFF);
  return Text{static_cast<char>(kCloseOrExtendedMarker), k};
}

int Screen::getKey() {
  for (;;) {
    if (const std::optional<int> code = keys_.take()) return *code;
    host_.sleepMs(20);
  }
}

void Screen::waitForKey() {
  while (!keys_.testAndClearArrived()) host_.sleepMs(50);
}

void Screen::pause(int ms) {
  if (ms <= 0) return;
  if (ms >= 100) {
    // A key cuts a long pause short at the next 50 ms step, except in the
    // last 50 ms or less.
    do {
      if (keys_.testAndClearArrived()) return;
      host_.sleepMs(50);
      ms -= 50;
    } while (ms > 50);
  }
  host_.sleepMs(ms);
}

void Screen::beep() { host_.tone(1000, 250); }

void Screen::endProgram(int code) {
  host_.exitProcess(code);
  std::abort();  // a host whose exitProcess returns is broken
}

Text spaces(int n) { return n > 0 ? Text(static_cast<std::size_t>(n), ' ') : Text(); }

Text toUpper(const Text& text) {
  Text upper = text;
  for (char& byte : upper)
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  return upper;
}
