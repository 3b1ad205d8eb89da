#pragma once

// Frames as PNG files, through libpng.

#include <cstdint>
#include <string>
#include <vector>

#include "results/status.h"

// The 5-6-5 frame of width x height pixels (row by row from the top) as an
// 8-bit RGB PNG. Each channel widens by repeating its top bits (5-bit red
// r becomes r << 3 | r >> 2), the way a 5-6-5 window surface is shown on a
// 24-bit display, so that the top 5, 6 and 5 bits of the file's channels
// give back the frame exactly. The file carries no time stamp: the same
// frame always gives the same bytes. A failure when the sizes do not match
// or libpng fails.
StatusOr<std::string> encodeFramePng(const std::vector<std::uint16_t>& frame, int width, int height);
