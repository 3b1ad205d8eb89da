#include "screen/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr int extended(int scanCode) { return 255 + 256 * scanCode; }

TEST(SdlKeys, KeysWithoutCharacterQueueTheirCodeAndCharacterKeysNothing) {
  struct Case {
    SDL_Scancode key;
    bool numLock;
    std::optional<int> code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, false, 13},
      {SDL_SCANCODE_KP_ENTER, true, 13},
      {SDL_SCANCODE_ESCAPE, false, 27},
      {SDL_SCANCODE_BACKSPACE, false, 8},
      {SDL_SCANCODE_TAB, false, 9},
      {SDL_SCANCODE_UP, false, extended(72)},
      {SDL_SCANCODE_DOWN, true, extended(80)},
      {SDL_SCANCODE_LEFT, false, extended(75)},
      {SDL_SCANCODE_RIGHT, false, extended(77)},
      {SDL_SCANCODE_HOME, false, extended(71)},
      {SDL_SCANCODE_END, false, extended(79)},
      {SDL_SCANCODE_PAGEUP, false, extended(73)},
      {SDL_SCANCODE_PAGEDOWN, false, extended(81)},
      {SDL_SCANCODE_INSERT, false, extended(82)},
      {SDL_SCANCODE_DELETE, false, extended(83)},
      {SDL_SCANCODE_F1, false, extended(59)},
      {SDL_SCANCODE_F10, false, extended(68)},
      {SDL_SCANCODE_F11, false, extended(133)},
      {SDL_SCANCODE_F12, false, extended(134)},
      // The keypad is a cursor block with Num Lock off and digits with it on.
      {SDL_SCANCODE_KP_8, false, extended(72)},
      {SDL_SCANCODE_KP_PERIOD, false, extended(83)},
      {SDL_SCANCODE_KP_8, true, std::nullopt},
      // Keys that give text are queued from their text event alone.
      {SDL_SCANCODE_A, false, std::nullopt},
      {SDL_SCANCODE_SPACE, false, std::nullopt},
      {SDL_SCANCODE_1, false, std::nullopt},
      {SDL_SCANCODE_LSHIFT, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyDownCode(c.key, c.numLock), c.code) << SDL_GetScancodeName(c.key) << " numLock " << c.numLock;
}

TEST(SdlKeys, TextBecomesCodePage437Bytes) {
  struct Case {
    const char* utf8;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"Q", {'Q'}},
      {" ", {' '}},
      {"~", {'~'}},
      {"\xC3\xA9", {130}},                 // e acute
      {"\xC3\x87", {128}},                 // C cedilla, the first of the upper half
      {"\xC3\xB1", {164}},                 // n tilde
      {"\xE2\x96\x91", {176}},             // light shade
      {"\xE2\x94\x82", {179}},             // box drawing vertical
      {"\xE2\x96\x88", {219}},             // full block
      {"\xE2\x96\xA0", {254}},             // black square
      {"\xC2\xA0", {255}},                 // no-break space, the last
      {"\xE2\x82\xAC", {'?'}},             // euro sign: not in the code page
      {"\xF0\x9F\x98\x80", {'?'}},         // a four-byte character
      {"ab\xC3\xA9", {'a', 'b', 130}},     // a composed text, in order
      {"\xFF" "a", {'?', 'a'}},            // a byte that is no UTF-8
      {"\xC3", {'?'}},                     // a cut-off character
      {"\xE2\x96" "a", {'?', '?', 'a'}},  // a broken one, then a good one
  };
  for (const Case& c : cases) EXPECT_EQ(textInputCodes(c.utf8), c.codes) << c.utf8;
}

}  // namespace
