/*
 * Encodes a square RGBA buffer as PNG bytes through libpng's simplified write API, first measuring
 * the file, then writing it into a buffer of that size.
 */
#include "tools/icon/png_image.h"

#include <png.h>

#include <stdexcept>
#include <string>

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& pixels, int size) {
  if (size <= 0 || pixels.size() != static_cast<std::size_t>(size) * size * 4)
    throw std::invalid_argument("encodePng: the pixels do not make a square of that size");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  // The first call measures the file, the second writes it.
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("libpng: ") + image.message);
  std::vector<std::uint8_t> file(length);
  if (!png_image_write_to_memory(&image, file.data(), &length, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("libpng: ") + image.message);
  // The second call sets `length` to the bytes actually written, so the vector is trimmed to the
  // real file size.
  file.resize(length);
  return file;
}
