#pragma once

// A freshly opened headless screen for the screen tests, whose pictures are
// compared pixel by pixel against an expected frame built from the glyph
// table and plain pixel lists.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

#include "screen/headless_host.h"
#include "screen/screen.h"
#include "tests/expected_picture.h"

// The picture moved up by `rows` text rows, the rows uncovered at the bottom
// in the background.
inline void scrollUp(Frame& frame, int rows, std::uint16_t bg) {
  const std::size_t shift = static_cast<std::size_t>(8 * rows) * kFrameWidth;
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = i + shift < frame.size() ? frame[i + shift] : bg;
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
