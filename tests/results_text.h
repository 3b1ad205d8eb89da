#pragma once

// The theoretical index text of the results panel as pixels, painted from the
// glyph table alone, to compare a frame against: the headless screen's in
// the unit tests, a screenshot's in the end-to-end tests.

#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "tests/expected_picture.h"

namespace results_text {

// The strip of text rows 25 and 26 that the text covers, from just left of
// it to the right edge of the screen.
constexpr int kLeft = 312;
constexpr int kTop = 194;
constexpr int kBottom = 206;

// Glyph 254, then " Index Theorycal: ", the index, " > MultiThread (", the
// processor count text unchanged and " threads)".
inline std::string theoreticalText(std::int32_t theoreticalIndex, const std::string& processorCountText) {
  return "\xFE Index Theorycal: " + std::to_string(theoreticalIndex) + " > MultiThread (" + processorCountText +
         " threads)";
}

// `shown` with the strip as the results panel leaves it, so that comparing
// the two compares the strip alone: the text's black copy at (315, 198) and
// its yellow copy at (317, 196), both inside the strip, over the red-orange
// block, which ends at x = 727 and holds the pink frame line at x = 719;
// black right of the block. Whatever of the text lies past x = 1023 is cut
// off.
inline Frame expectedFrame(Frame shown, const std::string& text) {
  for (int y = kTop; y < kBottom; ++y)
    for (int x = kLeft; x < kFrameWidth; ++x)
      pixelAt(shown, x, y) = x > 727 ? 0 : x == 719 ? toPixel(0xFFFF9696) : toPixel(0xFFFF3200);
  paintText(shown, 315, 198, text, toPixel(0xFF000000));
  paintText(shown, 317, 196, text, toPixel(0xFFFFFF32));
  return shown;
}

}  // namespace results_text
