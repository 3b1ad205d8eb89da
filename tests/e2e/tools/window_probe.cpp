// A stand-in program for the window's end-to-end tests: the real host and
// screen with a picture of known colours, each key code echoed to stdout as
// "key <code>", a band that changes colour with every key, and "q" to end.
// The same probe serves the Linux window and the Windows one.
#include <array>
#include <cstdio>

#include "screen/screen.h"
#ifdef _WIN32
#include "screen/win32/win32_host.h"
#else
#include "screen/sdl/sdl_host.h"
#endif

namespace {

constexpr Color kBlockColour = 0xFF87FF87;
constexpr Color kBackgroundColour = 0xFF14FF37;
constexpr Color kCornerColour = 0xFFFAFA64;
constexpr std::array<Color, 2> kBandColours{0xFFFF0000, 0xFF0000FF};
constexpr std::uint8_t kFullBlock = 219;

void drawPicture(Screen& screen) {
  screen.setColor(kBlockColour, 0xFF000000);
  screen.fillCells(1, 1, 10, 16, kFullBlock);
  screen.setColor(0xFFFFFFFF, kBackgroundColour);
  for (int row = 11; row <= 20; ++row) {
    screen.locate(row, 1);
    screen.printText(spaces(16), false);
  }
  screen.setColor(kCornerColour, 0xFF000000);
  screen.locate(75, 128);
  screen.printText(Text(1, static_cast<char>(kFullBlock)), false);
}

}  // namespace

int main(int, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  Win32Host host;
#else
  SdlHost host(argv[0]);
#endif
  Screen screen(host);
  return host.run([&] {
    screen.openScreen(1024, 600, 16);
    drawPicture(screen);
    for (int count = 0;; ++count) {
      const int code = screen.getKey();
      std::printf("key %d\n", code);
      std::fflush(stdout);
      if (code == 'q') screen.endProgram(0);
      screen.setColor(kBandColours[static_cast<std::size_t>(count) % kBandColours.size()], 0xFF000000);
      screen.fillCells(30, 1, 30, 16, kFullBlock);
    }
  });
}
