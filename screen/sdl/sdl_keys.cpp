#include "screen/sdl/sdl_keys.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr int extended(int scanCode) { return 255 + 256 * scanCode; }

// Keys that never give a character.
constexpr std::array<std::pair<SDL_Scancode, int>, 27> kKeyCodes{{
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_UP, extended(72)},
    {SDL_SCANCODE_DOWN, extended(80)},
    {SDL_SCANCODE_LEFT, extended(75)},
    {SDL_SCANCODE_RIGHT, extended(77)},
    {SDL_SCANCODE_HOME, extended(71)},
    {SDL_SCANCODE_END, extended(79)},
    {SDL_SCANCODE_PAGEUP, extended(73)},
    {SDL_SCANCODE_PAGEDOWN, extended(81)},
    {SDL_SCANCODE_INSERT, extended(82)},
    {SDL_SCANCODE_DELETE, extended(83)},
    {SDL_SCANCODE_F1, extended(59)},
    {SDL_SCANCODE_F2, extended(60)},
    {SDL_SCANCODE_F3, extended(61)},
    {SDL_SCANCODE_F4, extended(62)},
    {SDL_SCANCODE_F5, extended(63)},
    {SDL_SCANCODE_F6, extended(64)},
    {SDL_SCANCODE_F7, extended(65)},
    {SDL_SCANCODE_F8, extended(66)},
    {SDL_SCANCODE_F9, extended(67)},
    {SDL_SCANCODE_F10, extended(68)},
    {SDL_SCANCODE_F11, extended(133)},
    {SDL_SCANCODE_F12, extended(134)},
}};

// The keypad's keys with Num Lock off; with it on they give digits as text.
constexpr std::array<std::pair<SDL_Scancode, int>, 10> kKeypadCursorCodes{{
    {SDL_SCANCODE_KP_8, extended(72)},
    {SDL_SCANCODE_KP_2, extended(80)},
    {SDL_SCANCODE_KP_4, extended(75)},
    {SDL_SCANCODE_KP_6, extended(77)},
    {SDL_SCANCODE_KP_7, extended(71)},
    {SDL_SCANCODE_KP_1, extended(79)},
    {SDL_SCANCODE_KP_9, extended(73)},
    {SDL_SCANCODE_KP_3, extended(81)},
    {SDL_SCANCODE_KP_0, extended(82)},
    {SDL_SCANCODE_KP_PERIOD, extended(83)},
}};

// Unicode code points of code page 437's bytes 128 to 255; bytes 32 to 126
// are ASCII.
constexpr std::array<char32_t, 128> kCp437High{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr int kUnmapped = '?';

int cp437Byte(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
  for (std::size_t i = 0; i < kCp437High.size(); ++i)
    if (kCp437High[i] == c) return static_cast<int>(128 + i);
  return kUnmapped;
}

// Decodes one UTF-8 character at the front of `text` and removes it; an
// invalid byte is removed alone and decodes to a value no table holds.
char32_t takeCharacter(std::string_view& text) {
  constexpr char32_t kInvalid = 0xFFFFFFFF;
  const auto lead = static_cast<unsigned char>(text.front());
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
    text.remove_prefix(1);
    return kInvalid;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kInvalid;
    }
    c = c << 6 | (next & 0x3F);
  }
  text.remove_prefix(static_cast<std::size_t>(length));
  return c;
}

}  // namespace

std::optional<int> keyDownCode(SDL_Scancode scancode, bool numLock) {
  for (const auto& [key, code] : kKeyCodes)
    if (key == scancode) return code;
  if (!numLock)
    for (const auto& [key, code] : kKeypadCursorCodes)
      if (key == scancode) return code;
  return std::nullopt;
}

std::vector<int> textInputCodes(std::string_view utf8) {
  std::vector<int> codes;
  while (!utf8.empty()) codes.push_back(cp437Byte(takeCharacter(utf8)));
  return codes;
}
