#pragma once

#include <cstdint>
#include <vector>

// A square RGBA picture encoded as a PNG file by libpng: `pixels` holds
// size x size pixels of four bytes (red, green, blue, alpha), row by row from
// the top. The file carries no time stamp, so the same picture always gives
// the same bytes. Throws std::runtime_error when libpng fails.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& pixels, int size);
