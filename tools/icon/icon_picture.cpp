#include "tools/icon/icon_picture.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "screen/glyphs.h"
#include "views/banner_letters.h"

namespace {

using Colour = std::uint32_t;  // 0xAARRGGBB

constexpr Colour kBlack = 0xFF000000;
constexpr Colour kFrameLight = 0xFF3232FA;
constexpr Colour kFrameMedium = 0xFF3232C8;
constexpr Colour kFrameDark = 0xFF323296;
constexpr Colour kLetterRed = 0xFFFA0000;
constexpr Colour kShadowRed = 0xFFE10000;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kLightShade = 176;
constexpr std::uint8_t kFullBlock = 219;

// The banner's V: its first seven cells, eight rows high.
constexpr int kLetterRows = 8;
constexpr int kLetterColumns = 7;
// Where the letter's top-left cell lies in the icon: with its shadow the
// letter spans 8 x 9 of the 14 x 14 cells inside the frame, centred across,
// with two rows above it and three below, so that it does not look low.
constexpr int kLetterTop = 3;
constexpr int kLetterLeft = 5;

struct Cell {
  std::uint8_t glyph;
  Colour foreground;
};

bool isLetterCell(int row, int column) {
  const int r = row - kLetterTop;
  const int c = column - kLetterLeft;
  return r >= 0 && r < kLetterRows && c >= 0 && c < kLetterColumns &&
         kBannerRows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'Q';
}

Cell frameCell(int row, int column) {
  constexpr int last = kIconCells - 1;
  if ((row == 0 && column == last) || (row == last && column == 0)) return {kFullBlock, kFrameMedium};
  if (row == 0 || column == 0) return {kFullBlock, kFrameLight};
  return {kFullBlock, kFrameDark};
}

Cell iconCell(int row, int column) {
  constexpr int last = kIconCells - 1;
  if (row == 0 || column == 0 || row == last || column == last) return frameCell(row, column);
  if (isLetterCell(row, column)) return {kFullBlock, kLetterRed};
  if (isLetterCell(row - 1, column + 1)) return {kLightShade, kShadowRed};
  return {kSpace, kBlack};
}

// sRGB's transfer curve, both ways, for 8-bit channels.
double toLinear(std::uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t fromLinear(double linear) {
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(v * 255));
}

// The colour of one glyph pixel of the picture, glyph pixels counted from
// the top-left corner, 8 to a cell.
Colour glyphPixel(int y, int x) {
  const Cell cell = iconCell(y / 8, x / 8);
  const bool lit = (kCp437Glyphs[cell.glyph][static_cast<std::size_t>(y % 8)] >> (7 - x % 8)) & 1;
  return lit ? cell.foreground : kBlack;
}

}  // namespace

std::vector<std::uint8_t> drawIcon(int size) {
  if (size <= 0 || size % kIconCells != 0)
    throw std::invalid_argument("the icon's size must be a positive multiple of 16");
  // Each output pixel samples an 8 x 8 grid: at `cell` pixels to a cell,
  // one glyph pixel spans `cell` samples, so every sample falls on exactly one.
  const int cell = size / kIconCells;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::array<double, 3> sum{};
      for (int sy = 8 * y; sy < 8 * y + 8; ++sy) {
        for (int sx = 8 * x; sx < 8 * x + 8; ++sx) {
          const Colour c = glyphPixel(sy / cell, sx / cell);
          for (int channel = 0; channel < 3; ++channel)
            sum[static_cast<std::size_t>(channel)] += toLinear(static_cast<std::uint8_t>(c >> (16 - 8 * channel)));
        }
      }
      for (double s : sum) pixels.push_back(fromLinear(s / 64));
      pixels.push_back(0xFF);
    }
  }
  return pixels;
}
