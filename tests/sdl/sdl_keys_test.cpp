#include "screen/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr int extended(int scanCode) { return 255 + 256 * scanCode; }

SDL_Keysym press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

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
  // Without Ctrl the key's character plays no part.
  for (const Case& c : cases)
    EXPECT_EQ(keyDownCode(press(c.key, SDLK_UNKNOWN, c.numLock ? KMOD_NUM : KMOD_NONE)), c.code)
        << SDL_GetScancodeName(c.key) << " numLock " << c.numLock;
}

TEST(SdlKeys, CtrlWithALetterOfTheLayoutQueuesItsControlCode) {
  struct Case {
    const char* what;
    SDL_Scancode key;
    SDL_Keycode sym;
    Uint16 mod;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"left Ctrl a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 1},
      {"right Ctrl z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, 26},
      {"Ctrl Shift q", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, 17},
      {"Ctrl q with Caps Lock", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_CAPS, 17},
      {"Ctrl a with Num Lock", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_NUM, 1},
      {"Ctrl with a capital letter", SDL_SCANCODE_M, 'M', KMOD_LCTRL, 13},
      // The letter is the one the layout puts on the key, wherever the key is.
      {"Ctrl a on the key of q", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 1},
      {"Ctrl q on the key of a", SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL, 17},
      {"Ctrl with a Cyrillic ef on the key of a", SDL_SCANCODE_A, 0x0444, KMOD_LCTRL, std::nullopt},
      {"Ctrl with e acute", SDL_SCANCODE_2, 0x00E9, KMOD_LCTRL, std::nullopt},
      {"Ctrl 1", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, std::nullopt},
      {"Ctrl [", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, std::nullopt},
      {"a alone", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, std::nullopt},
      {"Shift a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, std::nullopt},
      // AltGr: right Alt, the mode key, or left Ctrl with right Alt.
      {"AltGr q", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, std::nullopt},
      {"AltGr q as the mode key", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_MODE, std::nullopt},
      {"AltGr q as Ctrl and Alt", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, std::nullopt},
      {"Ctrl Alt a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_LALT, std::nullopt},
      // Keys without a character keep their codes with Ctrl held.
      {"Ctrl Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, extended(72)},
      {"Ctrl Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, 13},
      {"Ctrl itself", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyDownCode(press(c.key, c.sym, c.mod)), c.code) << c.what;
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
