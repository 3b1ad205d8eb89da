#pragma once

// Pixel checks of printed cells and blocks of cells on a frame snapshot.

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "tests/expected_picture.h"

// Success when each byte of `text` sits in the cells from (row, column) on,
// exactly as printText paints it: glyph pixels in fg, the rest in bg.
inline ::testing::AssertionResult cellsHold(const Frame& frame, int row, int column, const Text& text, Color fg,
                                            Color bg) {
  Frame expected = frame;
  paintCells(expected, row, column, text, toPixel(fg), toPixel(bg));
  const std::string difference = frameDifference(expected, frame);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cells from (" << row << ", " << column << "): " << difference;
}

// The pixels of text rows first..last, columns firstColumn..lastColumn.
inline Frame cellBlock(const Frame& frame, int first, int last, int firstColumn, int lastColumn) {
  Frame block;
  for (int y = 8 * (first - 1); y < 8 * last; ++y) {
    for (int x = 8 * (firstColumn - 1); x < 8 * lastColumn; ++x) block.push_back(pixelAt(frame, x, y));
  }
  return block;
}
