/*
 * Builds a Windows .ico file in memory: a header, one directory entry per picture, then the PNG
 * files appended in the same order. Each offset is known from the fixed header and entry sizes, so
 * the whole directory is written before any image data.
 */
#include "tools/icon/ico_container.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kHeaderBytes = 6;
constexpr std::uint32_t kEntryBytes = 16;

// The format is little-endian throughout.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void putEntry(std::vector<std::uint8_t>& out, const IconImage& image, std::uint32_t offset) {
  if (image.size < 1 || image.size > 256) throw std::invalid_argument("an icon's side must be 1 to 256 pixels");
  // A side of 256 becomes 0 through the modulo, since the byte holds 0 to 255; a side of 48 stays
  // 48.
  const auto side = static_cast<std::uint8_t>(image.size % 256);
  out.push_back(side);  // width
  out.push_back(side);  // height
  out.push_back(0);     // colours in a palette: none
  out.push_back(0);     // reserved
  put16(out, 1);        // colour planes
  put16(out, 32);       // bits per pixel
  put32(out, static_cast<std::uint32_t>(image.png.size()));
  put32(out, offset);
}

}  // namespace

std::vector<std::uint8_t> icoContainer(const std::vector<IconImage>& images) {
  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // type: icon
  put16(out, static_cast<std::uint32_t>(images.size()));
  // The first PNG starts right after the directory: with three pictures at 6 + 16 × 3 = 54. Each
  // later offset adds the previous file's length.
  auto offset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * images.size());
  for (const IconImage& image : images) {
    putEntry(out, image, offset);
    offset += static_cast<std::uint32_t>(image.png.size());
  }
  for (const IconImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}
