#pragma once

// The frame a test expects, painted from the glyph table and plain pixel
// arithmetic, apart from the screen's own drawing code, so that a slip in
// either shows. One painter for every test, so that they all agree on what a
// printed cell and a drawn text look like; free of GoogleTest because the
// end-to-end tools use it too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "screen/glyphs.h"

using Frame = std::vector<std::uint16_t>;

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 600;

inline std::uint16_t& pixelAt(Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
}

inline std::uint16_t pixelAt(const Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
}

inline bool onFrame(long long x, long long y) {
  return x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight;
}

// The glyph with its top-left pixel at (x, y), cut off at the frame's edges:
// the set pixels in fg, the others in bg, or left as they are without one.
inline void paintGlyph(Frame& frame, long long x, long long y, std::uint8_t glyph, std::uint16_t fg,
                       std::optional<std::uint16_t> bg) {
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx) {
      const bool set = (kCp437Glyphs[glyph][dy] >> (7 - dx)) & 1;
      if ((set || bg) && onFrame(x + dx, y + dy))
        pixelAt(frame, static_cast<int>(x + dx), static_cast<int>(y + dy)) = set ? fg : *bg;
    }
}

// The picture a print leaves in the cell at (row, column).
inline void paintCell(Frame& frame, int row, int column, std::uint8_t glyph, std::uint16_t fg,
                      std::uint16_t bg) {
  paintGlyph(frame, 8LL * (column - 1), 8LL * (row - 1), glyph, fg, bg);
}

// `text` printed from (row, column) on, one cell a byte, along the row only.
inline void paintCells(Frame& frame, int row, int column, const std::string& text, std::uint16_t fg,
                       std::uint16_t bg) {
  for (const char byte : text) paintCell(frame, row, column++, static_cast<std::uint8_t>(byte), fg, bg);
}

// What drawText leaves: only the glyphs' set pixels, 8 pixels apart from
// (x, y) on. Text never wraps, so nothing past the right edge can show and
// a long text stops there.
inline void paintText(Frame& frame, long long x, long long y, const std::string& text, std::uint16_t fg) {
  for (std::size_t i = 0; i < text.size() && x < kFrameWidth; ++i, x += 8)
    paintGlyph(frame, x, y, static_cast<std::uint8_t>(text[i]), fg, std::nullopt);
}

// "" when the frames agree; otherwise the first differing pixel and how many
// differ, which keeps a failure readable.
inline std::string frameDifference(const Frame& expected, const Frame& actual) {
  if (expected.size() != actual.size())
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
  char first[96] = "";
  std::size_t count = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    if (count++ == 0)
      std::snprintf(first, sizeof first, "pixel (%zu, %zu) is 0x%04X, expected 0x%04X", i % kFrameWidth,
                    i / kFrameWidth, unsigned{actual[i]}, unsigned{expected[i]});
  }
  return count == 0 ? "" : std::string(first) + "; " + std::to_string(count) + " pixels differ";
}
