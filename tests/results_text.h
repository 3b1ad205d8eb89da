#pragma once

// The theoretical index text of the results panel as pixels, painted from the
// glyph table alone, to compare a frame against: the headless screen's in
// the unit tests, a screenshot's in the end-to-end tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "screen/screen.h"

namespace results_text {

constexpr int kFrameWidth = 1024;

// The strip of text rows 25 and 26 that the text covers, from just left of
// it to the right edge of the screen.
constexpr int kLeft = 312;
constexpr int kTop = 194;
constexpr int kBottom = 206;
constexpr int kStripWidth = kFrameWidth - kLeft;

using Pixels = std::vector<std::uint16_t>;

// Glyph 254, then " Index Theorycal: ", the index, " > MultiThread (", the
// processor count text unchanged and " threads)".
inline std::string theoreticalText(std::int32_t theoreticalIndex, const std::string& processorCountText) {
  return "\xFE Index Theorycal: " + std::to_string(theoreticalIndex) + " > MultiThread (" + processorCountText +
         " threads)";
}

// The strip as the results panel leaves it: the text's black copy at
// (315, 198) and its yellow copy at (317, 196) over the red-orange block,
// which ends at x = 727 and holds the pink frame line at x = 719; black
// right of the block. Whatever of the text lies past x = 1023 is cut off.
inline Pixels expectedStrip(const std::string& text) {
  Pixels strip;
  for (int y = kTop; y < kBottom; ++y)
    for (int x = kLeft; x < kFrameWidth; ++x)
      strip.push_back(x > 727 ? 0 : x == 719 ? toPixel(0xFFFF9696) : toPixel(0xFFFF3200));
  const auto drawCopy = [&](int left, int top, Color colour) {
    for (std::size_t i = 0; i < text.size() && left + 8 * static_cast<long>(i) < kFrameWidth; ++i) {
      const Glyph& glyph = kCp437Glyphs[static_cast<std::uint8_t>(text[i])];
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
          const int x = left + 8 * static_cast<int>(i) + dx;
          const int y = top + dy;
          if ((glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) && x < kFrameWidth && y >= kTop && y < kBottom)
            strip[static_cast<std::size_t>((y - kTop) * kStripWidth + (x - kLeft))] = toPixel(colour);
        }
    }
  };
  drawCopy(315, 198, 0xFF000000);
  drawCopy(317, 196, 0xFFFFFF32);
  return strip;
}

// The strip cut out of a whole 1024 x 600 frame.
inline Pixels stripOf(const Pixels& frame) {
  Pixels strip;
  for (int y = kTop; y < kBottom; ++y)
    for (int x = kLeft; x < kFrameWidth; ++x) strip.push_back(frame[static_cast<std::size_t>(y * kFrameWidth + x)]);
  return strip;
}

// "" when the strips are equal; otherwise where they first differ.
inline std::string firstDifference(const Pixels& got, const Pixels& want) {
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i]) {
      char where[96];
      std::snprintf(where, sizeof where, "pixel (%d, %d) is 0x%04X, expected 0x%04X",
                    kLeft + static_cast<int>(i) % kStripWidth, kTop + static_cast<int>(i) / kStripWidth, got[i],
                    want[i]);
      return where;
    }
  return "";
}

}  // namespace results_text
