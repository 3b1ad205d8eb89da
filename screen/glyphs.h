#pragma once

#include <array>
#include <cstdint>

// One 8x8 glyph: eight rows from the top, the leftmost pixel in bit 7.
using Glyph = std::array<std::uint8_t, 8>;

// The IBM PC code page 437 8x8 set, indexed by the byte a text holds.
extern const std::array<Glyph, 256> kCp437Glyphs;
