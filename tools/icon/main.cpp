// Draws the program's icon at build time: a PNG file per size for the
// desktop's icon theme and one .ico holding them all for the Windows exe.
//   vorlandine_icon FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/vorlandine.png for each SIZE (a multiple of
// 16, at most 256) and FOLDER/vorlandine.ico.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/icon/ico_container.h"
#include "tools/icon/icon_picture.h"
#include "tools/icon/png_image.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vorlandine_icon FOLDER SIZE...\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::vector<IconImage> images;
    for (int i = 2; i < argc; ++i) {
      const int size = std::stoi(argv[i]);
      const std::string side = std::to_string(size);
      IconImage image{size, encodePng(drawIcon(size), size)};
      writeFile(folder / (side + "x" + side) / "apps" / "vorlandine.png", image.png);
      images.push_back(std::move(image));
    }
    writeFile(folder / "vorlandine.ico", icoContainer(images));
  } catch (const std::exception& e) {
    std::cerr << "vorlandine_icon: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
