#pragma once

// A freshly opened headless screen and the arithmetic of its frame, shared by
// the screen tests: pictures are compared pixel by pixel against an expected
// frame built from the glyph table and plain pixel lists.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "screen/headless_host.h"
#include "screen/screen.h"

using Frame = std::vector<std::uint16_t>;

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 600;

inline std::uint16_t& pixelAt(Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
}

inline bool onFrame(long long x, long long y) {
  return x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight;
}

// The picture a print leaves in the cell at (row, column).
inline void paintCell(Frame& frame, int row, int column, std::uint8_t glyph, std::uint16_t fg,
                      std::uint16_t bg) {
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx) {
      const bool set = (kCp437Glyphs[glyph][dy] >> (7 - dx)) & 1;
      pixelAt(frame, 8 * (column - 1) + dx, 8 * (row - 1) + dy) = set ? fg : bg;
    }
}

// The picture moved up by `rows` text rows, the rows uncovered at the bottom
// in the background.
inline void scrollUp(Frame& frame, int rows, std::uint16_t bg) {
  const std::size_t shift = static_cast<std::size_t>(8 * rows) * kFrameWidth;
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = i + shift < frame.size() ? frame[i + shift] : bg;
}

// "" when the frames agree; otherwise the first differing pixel and how many
// differ, which keeps a failure readable.
inline std::string frameDifference(const Frame& expected, const Frame& actual) {
  if (expected.size() != actual.size())
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
  std::string first;
  int count = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    if (count++ == 0)
      first = "pixel (" + std::to_string(i % kFrameWidth) + ", " + std::to_string(i / kFrameWidth) +
              ") is " + std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
  }
  return count == 0 ? "" : first + "; " + std::to_string(count) + " pixels differ";
}

// A test name made of the letters and digits of a case's description.
inline std::string caseName(const char* description) {
  std::string name;
  for (const char* p = description; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.openScreen(kFrameWidth, kFrameHeight, 16); }

  Frame pixels() { return screen.frame().snapshot(); }

  // Covers the frame with a pattern in which every pixel differs from its
  // neighbours, so that a shifted, skipped or stray pixel shows.
  void fillWithPattern() {
    screen.frame().modify([](Frame& px) {
      for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 13);
    });
  }

  // Leaves the cursor parked on the bottom-right cell with a pending line feed.
  void parkAtBottomRight() {
    screen.locate(75, 1);
    screen.printText(std::string(128, '#'), false);
    ASSERT_TRUE(screen.pendingLineFeed());
  }

  HeadlessHost host;
  Screen screen{host};
};
