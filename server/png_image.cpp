#include "server/png_image.h"

#include <png.h>

#include <cstddef>

namespace {

std::vector<std::uint8_t> widenToRgb(const std::vector<std::uint16_t>& frame) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(frame.size() * 3);
  for (const std::uint16_t pixel : frame) {
    const unsigned red = pixel >> 11, green = (pixel >> 5) & 0x3Fu, blue = pixel & 0x1Fu;
    rgb.push_back(static_cast<std::uint8_t>(red << 3 | red >> 2));
    rgb.push_back(static_cast<std::uint8_t>(green << 2 | green >> 4));
    rgb.push_back(static_cast<std::uint8_t>(blue << 3 | blue >> 2));
  }
  return rgb;
}

// Writes the file into `memory`, or with none only measures it.
bool writePng(png_image& image, const std::vector<std::uint8_t>& rgb, void* memory, png_alloc_size_t& length) {
  return png_image_write_to_memory(&image, memory, &length, 0, rgb.data(), 0, nullptr) != 0;
}

Status libpngFailure(const png_image& image) { return Status::failure(std::string("libpng: ") + image.message); }

}  // namespace

StatusOr<std::string> encodeFramePng(const std::vector<std::uint16_t>& frame, int width, int height) {
  if (width <= 0 || height <= 0 || frame.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return Status::failure("the frame is not " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  const std::vector<std::uint8_t> rgb = widenToRgb(frame);
  png_image image{.opaque = nullptr,
                  .version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(width),
                  .height = static_cast<png_uint_32>(height),
                  .format = PNG_FORMAT_RGB};
  png_alloc_size_t length = 0;
  if (!writePng(image, rgb, nullptr, length)) return libpngFailure(image);
  std::string file(length, '\0');
  if (!writePng(image, rgb, file.data(), length)) return libpngFailure(image);
  file.resize(length);
  return file;
}
