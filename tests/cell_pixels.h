#pragma once

// Pixel checks of printed cells and blocks of cells on a frame snapshot.

#include <cstdint>

#include "tests/screen_fixture.h"

inline std::uint16_t pixelAt(const Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
}

// Success when each byte of `text` sits in the cells from (row, column) on,
// exactly as printText paints it: glyph pixels in fg, the rest in bg.
inline ::testing::AssertionResult cellsHold(const Frame& frame, int row, int column,
                                            const Text& text, Color fg, Color bg) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto glyph = static_cast<std::uint8_t>(text[i]);
    const int left = 8 * (column - 1 + static_cast<int>(i));
    const int top = 8 * (row - 1);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool set = (kCp437Glyphs[glyph][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        const std::uint16_t want = toPixel(set ? fg : bg);
        const std::uint16_t got = pixelAt(frame, left + x, top + y);
        if (got != want) {
          return ::testing::AssertionFailure()
                 << "cell (" << row << ", " << column + static_cast<int>(i) << ") glyph "
                 << int{glyph} << ": pixel (" << x << ", " << y << ") is 0x" << std::hex << got
                 << ", expected 0x" << want;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixels of text rows first..last, columns firstColumn..lastColumn.
inline Frame cellBlock(const Frame& frame, int first, int last, int firstColumn, int lastColumn) {
  Frame block;
  for (int y = 8 * (first - 1); y < 8 * last; ++y) {
    for (int x = 8 * (firstColumn - 1); x < 8 * lastColumn; ++x) block.push_back(pixelAt(frame, x, y));
  }
  return block;
}
