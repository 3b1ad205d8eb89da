#include "screen/sdl/sdl_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "screen/key_codes.h"

namespace {

// SDL's keys without a character, named.
constexpr std::array<std::pair<SDL_Scancode, NamedKey>, 22> kNamedKeys{{
    {SDL_SCANCODE_UP, NamedKey::Up},
    {SDL_SCANCODE_DOWN, NamedKey::Down},
    {SDL_SCANCODE_LEFT, NamedKey::Left},
    {SDL_SCANCODE_RIGHT, NamedKey::Right},
    {SDL_SCANCODE_HOME, NamedKey::Home},
    {SDL_SCANCODE_END, NamedKey::End},
    {SDL_SCANCODE_PAGEUP, NamedKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, NamedKey::PageDown},
    {SDL_SCANCODE_INSERT, NamedKey::Insert},
    {SDL_SCANCODE_DELETE, NamedKey::Delete},
    {SDL_SCANCODE_F1, NamedKey::F1},
    {SDL_SCANCODE_F2, NamedKey::F2},
    {SDL_SCANCODE_F3, NamedKey::F3},
    {SDL_SCANCODE_F4, NamedKey::F4},
    {SDL_SCANCODE_F5, NamedKey::F5},
    {SDL_SCANCODE_F6, NamedKey::F6},
    {SDL_SCANCODE_F7, NamedKey::F7},
    {SDL_SCANCODE_F8, NamedKey::F8},
    {SDL_SCANCODE_F9, NamedKey::F9},
    {SDL_SCANCODE_F10, NamedKey::F10},
    {SDL_SCANCODE_F11, NamedKey::F11},
    {SDL_SCANCODE_F12, NamedKey::F12},
}};

// Keys whose character is a control code: SDL gives them no text event.
constexpr std::array<std::pair<SDL_Scancode, int>, 5> kControlKeys{{
    {SDL_SCANCODE_RETURN, kEnterCode},
    {SDL_SCANCODE_KP_ENTER, kEnterCode},
    {SDL_SCANCODE_ESCAPE, kEscapeCode},
    {SDL_SCANCODE_BACKSPACE, kBackspaceCode},
    {SDL_SCANCODE_TAB, kTabCode},
}};

// The keypad's keys with Num Lock off; with it on they give digits as text.
constexpr std::array<std::pair<SDL_Scancode, NamedKey>, 10> kKeypadCursorKeys{{
    {SDL_SCANCODE_KP_8, NamedKey::Up},
    {SDL_SCANCODE_KP_2, NamedKey::Down},
    {SDL_SCANCODE_KP_4, NamedKey::Left},
    {SDL_SCANCODE_KP_6, NamedKey::Right},
    {SDL_SCANCODE_KP_7, NamedKey::Home},
    {SDL_SCANCODE_KP_1, NamedKey::End},
    {SDL_SCANCODE_KP_9, NamedKey::PageUp},
    {SDL_SCANCODE_KP_3, NamedKey::PageDown},
    {SDL_SCANCODE_KP_0, NamedKey::Insert},
    {SDL_SCANCODE_KP_PERIOD, NamedKey::Delete},
}};

// Ctrl with a letter makes a control character, for which SDL sends no text
// event. AltGr reaches SDL as Right Alt or as the mode key (on some systems
// with Ctrl as well) and picks the key's other characters, which arrive as
// text; Ctrl with Alt makes no control character either.
std::optional<int> controlLetterKeyCode(const SDL_Keysym& key) {
  if ((key.mod & KMOD_CTRL) == 0 || (key.mod & (KMOD_ALT | KMOD_MODE)) != 0) return std::nullopt;
  return controlLetterCode(static_cast<char32_t>(key.sym));
}

// A character the code page lacks counts as '?', so that the key still
// counts.
constexpr int kUnmapped = '?';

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

std::optional<int> keyDownCode(const SDL_Keysym& key) {
  if (const auto code = controlLetterKeyCode(key)) return code;
  for (const auto& [scancode, code] : kControlKeys)
    if (scancode == key.scancode) return code;
  for (const auto& [scancode, named] : kNamedKeys)
    if (scancode == key.scancode) return namedKeyCode(named);
  if ((key.mod & KMOD_NUM) == 0)
    for (const auto& [scancode, named] : kKeypadCursorKeys)
      if (scancode == key.scancode) return namedKeyCode(named);
  return std::nullopt;
}

std::vector<int> textInputCodes(std::string_view utf8) {
  std::vector<int> codes;
  while (!utf8.empty()) codes.push_back(cp437FromUnicode(takeCharacter(utf8)).value_or(kUnmapped));
  return codes;
}
