// Compares the theoretical index text of the results panel in a screenshot
// with the pixels it must have, at the frame's 5-6-5 precision.
// Usage: e2e_results_text_check RGB_FILE COUNT_FILE THEORETICAL_INDEX
//   RGB_FILE: the 1024 x 600 screenshot as raw 8-bit RGB;
//   COUNT_FILE: the processor count text exactly as the program was given it.
// Exits 0 when they match; otherwise says where they first differ, exit 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/results_text.h"

namespace {

bool readFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RGB_FILE COUNT_FILE THEORETICAL_INDEX\n", argv[0]);
    return 2;
  }
  std::string rgb;
  std::string count;
  if (!readFile(argv[1], rgb) || rgb.size() != std::size_t{1024 * 600 * 3}) {
    std::fprintf(stderr, "%s: %s is not a 1024 x 600 RGB picture\n", argv[0], argv[1]);
    return 2;
  }
  if (!readFile(argv[2], count)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
    return 2;
  }
  Frame frame;
  frame.reserve(1024 * 600);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const auto channel = [&](std::size_t k) { return static_cast<Color>(static_cast<std::uint8_t>(rgb[i + k])); };
    frame.push_back(toPixel(0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2)));
  }
  const auto index = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10));
  const std::string difference =
      frameDifference(results_text::expectedFrame(frame, results_text::theoreticalText(index, count)), frame);
  if (difference.empty()) return 0;
  std::printf("%s\n", difference.c_str());
  return 1;
}
