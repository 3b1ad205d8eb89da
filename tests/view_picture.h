#pragma once

// Test support for the views: a headless screen whose host lets a test look
// at the frame when the program pauses or beeps, and a plain model of the
// picture a view should leave, painted pixel by pixel from the glyph table,
// to compare the real frame against.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/state.h"
#include "screen/headless_host.h"
#include "screen/screen.h"
#include "tests/expected_picture.h"

// A headless host that calls the test back at the start of every sleep and
// every tone, before virtual time moves on.
class ProbeHost : public HeadlessHost {
 public:
  std::function<void(int ms)> onSleep;
  std::function<void()> onTone;

  void sleepMs(int ms) override {
    if (onSleep) onSleep(ms);
    HeadlessHost::sleepMs(ms);
  }
  void tone(int hertz, int ms) override {
    if (onTone) onTone();
    HeadlessHost::tone(hertz, ms);
  }
};

// An opened 1024 x 600 screen on a ProbeHost.
struct HeadlessScreen {
  ProbeHost host;
  Screen screen{host};
  HeadlessScreen() { screen.openScreen(kFrameWidth, kFrameHeight, 16); }

  // Covers the whole frame with a pattern no view draws, so that a test sees
  // every pixel a view touches and every one it leaves.
  Frame fillWithPattern() {
    Frame pattern(kFrameWidth * kFrameHeight);
    for (std::size_t i = 0; i < pattern.size(); ++i)
      pattern[i] = static_cast<std::uint16_t>((i * 40503u) >> 3) | 0x0821u;
    screen.frame().modify([&](Frame& pixels) { pixels = pattern; });
    return pattern;
  }
};

// The expected frame, painted the plain way.
struct Picture {
  Frame pixels = Frame(kFrameWidth * kFrameHeight, 0);

  void plot(int x, int y, Color colour) {
    if (onFrame(x, y)) pixelAt(pixels, x, y) = toPixel(colour);
  }
  // Cells from (row, column) on, one per byte, glyph in fg on bg.
  void cells(int row, int column, const Text& text, Color fg, Color bg) {
    paintCells(pixels, row, column, text, toPixel(fg), toPixel(bg));
  }
  void cellBlock(int row1, int col1, int row2, int col2, std::uint8_t glyph, Color fg, Color bg) {
    for (int row = row1; row <= row2; ++row)
      cells(row, col1, Text(static_cast<std::size_t>(col2 - col1 + 1), static_cast<char>(glyph)), fg, bg);
  }
  // Only the glyphs' set pixels, 8 pixels apart from (x, y) on.
  void glyphs(int x, int y, const Text& text, Color colour) { paintText(pixels, x, y, text, toPixel(colour)); }
  void shadowedText(int x, int y, const Text& text, Color colour) {
    glyphs(x, y, text, 0xFF000000);
    glyphs(x + 2, y - 2, text, colour);
  }
  void solidOutline(int x1, int y1, int x2, int y2, Color colour) {
    for (int x = x1; x <= x2; ++x) {
      plot(x, y1, colour);
      plot(x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
      plot(x1, y, colour);
      plot(x2, y, colour);
    }
  }
  // Every banner cell at the origin: a lit cell a full block, the band the
  // light shade, the rest a space, in RGB (red, 0, 0) on black.
  void banner(const BannerRows& rows, BannerOrigin origin, int red) {
    const Color fg = 0xFF000000u + static_cast<Color>(red) * 0x10000u;
    for (int i = 0; i < 10; ++i) {
      Text shown;
      for (const char cell : rows[static_cast<std::size_t>(i)]) shown += cell == 'Q' ? '\xDB' : cell == 'T' ? '\xB0' : ' ';
      cells(origin.top + i, origin.left, shown, fg, 0xFF000000);
    }
  }
};

// Equal frames, or where the first difference lies and how many pixels differ.
inline testing::AssertionResult sameFrame(const Frame& actual, const Picture& expected) {
  const std::string difference = frameDifference(expected.pixels, actual);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << difference;
}
