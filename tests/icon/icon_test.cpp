/*
 * Tests the icon tool's three stages. drawIcon paints a 16 x 16 grid of glyph cells into RGBA
 * pixels at a given size, encodePng turns those pixels into a PNG, and icoContainer packs PNG
 * files into one ICO file. The tests check pixels cell by cell against the frame, letter and
 * background colours, decode the PNG again with libpng, and read the ICO header and directory byte
 * by byte.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "screen/glyphs.h"
#include "tools/icon/ico_container.h"
#include "tools/icon/icon_picture.h"
#include "tools/icon/png_image.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kLetterRed{250, 0, 0, 255};
constexpr Rgba kShadowRed{225, 0, 0, 255};
constexpr Rgba kFrameLight{50, 50, 250, 255};
constexpr Rgba kFrameMedium{50, 50, 200, 255};
constexpr Rgba kFrameDark{50, 50, 150, 255};
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// Pixels are row-major RGBA at four bytes each, so pixel (x, y) starts at byte (y * size + x) * 4.
Rgba pixelAt(const std::vector<std::uint8_t>& pixels, int size, int x, int y) {
  const auto at = (static_cast<std::size_t>(y) * size + x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// Every pixel of the cell at (row, column) of the 16 x 16 cells, at `size`.
std::vector<Rgba> cellPixels(const std::vector<std::uint8_t>& pixels, int size, int row, int column) {
  // A cell is size / 16 pixels on a side: one pixel at 16 px, sixteen at 256 px.
  const int side = size / kIconCells;
  std::vector<Rgba> cell;
  for (int y = row * side; y < (row + 1) * side; ++y)
    for (int x = column * side; x < (column + 1) * side; ++x) cell.push_back(pixelAt(pixels, size, x, y));
  return cell;
}

// Little-endian, the byte order in which the ICO directory stores its lengths and offsets.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(IconPicture, FullBlockCellsStaySolidAtEverySize) {
  const struct {
    int row, column;
    Rgba colour;
  } cells[] = {
      {0, 0, kFrameLight},   {0, 8, kFrameLight},  {8, 0, kFrameLight},   {0, 15, kFrameMedium},
      {15, 0, kFrameMedium}, {15, 8, kFrameDark},  {8, 15, kFrameDark},   {15, 15, kFrameDark},
      {3, 5, kLetterRed},    {10, 8, kLetterRed},  {3, 11, kLetterRed},   {1, 1, kBlack},
      {6, 8, kBlack},        {14, 14, kBlack},
  };
  // A full-block cell has no detail within it, so scaling must keep it one colour at every size,
  // even where a cell is a single pixel.
  for (int size : kSizes) {
    const auto pixels = drawIcon(size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size * 4);
    for (const auto& c : cells)
      for (const Rgba& pixel : cellPixels(pixels, size, c.row, c.column))
        ASSERT_EQ(pixel, c.colour) << size << " px, cell " << c.row << ", " << c.column;
  }
}

TEST(IconPicture, TheShadowIsTheLightShadeAtWholeFactorsAndItsMeanBelow) {
  // The cell one row under and one column left of the letter's top-left cell.
  constexpr int row = 4, column = 4;
  // At 128 px a cell is 8 pixels wide, one pixel per glyph pixel, so the shade appears unblended.
  const auto actual = drawIcon(128);
  const Glyph& shade = kCp437Glyphs[176];
  const auto cell = cellPixels(actual, 128, row, column);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(cell[static_cast<std::size_t>(y * 8 + x)], (shade[y] >> (7 - x)) & 1 ? kShadowRed : kBlack)
          << "glyph pixel " << x << ", " << y;

  // A quarter of the glyph is lit: a quarter of the light, not of the sRGB value.
  for (int size : {16, 32, 64}) {
    // Below 8 pixels a cell blends its glyph pixels. The value 225 is about 0.75 of full light,
    // and a quarter of that, about 0.19, encodes back to 120; a quarter of the value itself would
    // give 56.
    for (const Rgba& pixel : cellPixels(drawIcon(size), size, row, column)) {
      EXPECT_EQ(pixel, (Rgba{120, 0, 0, 255})) << size << " px";
    }
  }
}

TEST(IconPicture, RefusesSizesThatSplitACell) {
  // A size must split evenly into 16 cells: 20 does not, and 0 and negative sizes are refused as
  // well.
  for (int size : {0, -16, 20}) EXPECT_THROW(drawIcon(size), std::invalid_argument) << size;
}

TEST(PngImage, DecodesToThePixelsItWasGiven) {
  const auto pixels = drawIcon(48);
  const auto file = encodePng(pixels, 48);
  // Encoding is deterministic: the same pixels give the same bytes.
  EXPECT_EQ(encodePng(pixels, 48), file);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  EXPECT_EQ(image.width, 48u);
  EXPECT_EQ(image.height, 48u);
  // The output format is set after the header is read, so that PNG_IMAGE_SIZE sizes the buffer for
  // 48 x 48 RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(decoded, pixels);
}

TEST(IcoContainer, EntriesPointAtTheirPngFilesInOrder) {
  const std::vector<IconImage> images = {{16, {1, 2, 3}}, {48, {4, 5, 6, 7, 8}}, {256, {9, 10}}};
  const auto ico = icoContainer(images);
  // A reserved word of 0, type 1 for an icon, then the count 3, each as a little-endian 16-bit
  // value.
  const std::vector<std::uint8_t> header = {0, 0, 1, 0, 3, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(ico.begin(), ico.begin() + 6), header);
  // A 6-byte header, then a 16-byte entry per image, then the PNG bytes back to back.
  ASSERT_EQ(ico.size(), 6u + 3 * 16 + 10);

  const struct {
    std::uint8_t side;
    std::uint32_t length, offset;
  } entries[] = {{16, 3, 54}, {48, 5, 57}, {0, 2, 62}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t at = 6 + 16 * i;
    EXPECT_EQ(ico[at], entries[i].side) << "entry " << i;
    EXPECT_EQ(ico[at + 1], entries[i].side) << "entry " << i;
    EXPECT_EQ(ico[at + 4] | ico[at + 5] << 8, 1) << "entry " << i;    // planes
    EXPECT_EQ(ico[at + 6] | ico[at + 7] << 8, 32) << "entry " << i;   // bits per pixel
    EXPECT_EQ(read32(ico, at + 8), entries[i].length) << "entry " << i;
    ASSERT_EQ(read32(ico, at + 12), entries[i].offset) << "entry " << i;
    EXPECT_EQ(std::vector<std::uint8_t>(ico.begin() + entries[i].offset,
                                        ico.begin() + entries[i].offset + entries[i].length),
              images[i].png)
        << "entry " << i;
  }
}

TEST(IcoContainer, RefusesSidesTheFormatCannotHold) {
  // Sides are stored in one byte, where 0 stands for 256, so 0 and 257 have no encoding.
  for (int side : {0, 257}) EXPECT_THROW(icoContainer({{side, {1}}}), std::invalid_argument) << side;
}

}  // namespace
