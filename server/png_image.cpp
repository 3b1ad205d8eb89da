#include "server/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <utility>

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

// Where libpng's callbacks put the file and the reason it stopped.
struct PngOutput {
  std::string file;
  std::string error;
};

void appendBytes(png_structp png, png_bytep bytes, png_size_t length) {
  static_cast<PngOutput*>(png_get_io_ptr(png))->file.append(reinterpret_cast<const char*>(bytes), length);
}

void flushNothing(png_structp) {}

[[noreturn]] void keepError(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng leaves by longjmp on an error, so this frame holds nothing with a
// destructor. The picture is drawn on request: zlib's fastest level without
// row filters takes a fifth of the default's time for a file about 1.6
// times as large (45 KB for a results screen).
bool writeRgbRows(png_structp png, png_infop info, const std::uint8_t* rgb, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + rowBytes * static_cast<std::size_t>(y));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

StatusOr<std::string> encodeFramePng(const std::vector<std::uint16_t>& frame, int width, int height) {
  if (width <= 0 || height <= 0 || frame.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return Status::failure("the frame is not " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  const std::vector<std::uint8_t> rgb = widenToRgb(frame);
  PngOutput output;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepError, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return Status::failure("libpng: out of memory");
  }
  png_set_write_fn(png, &output, appendBytes, flushNothing);
  const bool written = writeRgbRows(png, info, rgb.data(), width, height);
  png_destroy_write_struct(&png, &info);
  if (!written) return Status::failure("libpng: " + output.error);
  return std::move(output.file);
}
