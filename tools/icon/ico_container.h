#pragma once

#include <cstdint>
#include <vector>

// One picture of an icon: its side in pixels (1 to 256) and its PNG file.
struct IconImage {
  int size;
  std::vector<std::uint8_t> png;
};

// The Windows icon file (.ico) that holds the pictures in the given order:
// the 6-byte header, a 16-byte directory entry per picture (32 bits per
// pixel, a side of 256 written as 0, as the format has it), then the PNG
// files one after another, each entry giving its file's length and offset.
// Windows Vista and later read PNG pictures of any size from it.
// Throws std::invalid_argument for a side outside 1 to 256.
std::vector<std::uint8_t> icoContainer(const std::vector<IconImage>& images);
