// Placeholder until the screen services land.
#include "screen/screen.h"

#include <cstdlib>
// Sizes the frame and fills it with black; reset bumps the generation, so the window side copies
// the new frame.
void Screen::openScreen(int width, int height, int) { frame_.reset(width, height); }
void Screen::setColor(std::optional<Color>, std::optional<Color>) {}
void Screen::locate(int, int) {}
void Screen::printText(const Text&, bool) {}
void Screen::drawText(int, int, const Text&) {}
void Screen::drawLine(int, int, int, int, std::uint16_t) {}
void Screen::drawBox(int, int, int, int, std::uint16_t) {}
void Screen::fillCells(int, int, int, int, std::uint8_t) {}
Text Screen::readKey() { return {}; }
int Screen::getKey() { return 0; }
void Screen::waitForKey() {}
void Screen::pause(int) {}
void Screen::beep() {}
// exitProcess is expected not to return; the abort ends the process if it does.
void Screen::endProgram(int code) {
  host_.exitProcess(code);
  std::abort();  // a host that returns from exitProcess is broken
}
// A count of zero or less gives empty text, so spaces(-2) is empty and spaces(3) is three blanks.
Text spaces(int n) { return n > 0 ? Text(static_cast<std::size_t>(n), ' ') : Text(); }
Text toUpper(const Text& text) { return text; }
