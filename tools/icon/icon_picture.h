#pragma once

#include <cstdint>
#include <vector>

// The program's icon is a picture of 16 x 16 text cells, drawn with the code
// page 437 glyphs: the frame of the home screen's header (bright blue along
// the top and the left, dark blue along the bottom and the right, medium blue
// in the other two corners) around black, and in it the banner's first
// letter in full blocks over a light-shade shadow one row lower and one
// column further left, as the program's panels are drawn.
inline constexpr int kIconCells = 16;

// The icon drawn `size` pixels square, `size` a positive multiple of
// kIconCells: four bytes per pixel (red, green, blue, alpha; every pixel
// opaque), row by row from the top. A cell covers size / 16 pixels a side;
// where that is a multiple of 8 each glyph pixel is a whole square of
// pixels, below it each pixel is the mean, in linear light, of the glyph
// pixels it covers.
std::vector<std::uint8_t> drawIcon(int size);
