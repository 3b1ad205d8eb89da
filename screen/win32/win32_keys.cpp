/*
 * Maps Windows key input to the program's key codes. A virtual-key code is looked up in a fixed
 * table of named keys. A WM_CHAR unit is handed to cp437FromUnicode, and any unit without a code
 * page 437 byte yields nothing.
 */
#include "screen/win32/win32_keys.h"

#include <windows.h>

#include <array>
#include <utility>

namespace {

// The 22 pairs are searched front to back, so their order does not change any answer. A code
// missing from the table gives no named key.
constexpr std::array<std::pair<unsigned, NamedKey>, 22> kNamedVirtualKeys{{
    {VK_UP, NamedKey::Up},
    {VK_DOWN, NamedKey::Down},
    {VK_LEFT, NamedKey::Left},
    {VK_RIGHT, NamedKey::Right},
    {VK_HOME, NamedKey::Home},
    {VK_END, NamedKey::End},
    {VK_PRIOR, NamedKey::PageUp},
    {VK_NEXT, NamedKey::PageDown},
    {VK_INSERT, NamedKey::Insert},
    {VK_DELETE, NamedKey::Delete},
    {VK_F1, NamedKey::F1},
    {VK_F2, NamedKey::F2},
    {VK_F3, NamedKey::F3},
    {VK_F4, NamedKey::F4},
    {VK_F5, NamedKey::F5},
    {VK_F6, NamedKey::F6},
    {VK_F7, NamedKey::F7},
    {VK_F8, NamedKey::F8},
    {VK_F9, NamedKey::F9},
    {VK_F10, NamedKey::F10},
    {VK_F11, NamedKey::F11},
    {VK_F12, NamedKey::F12},
}};

}  // namespace

std::optional<NamedKey> namedKeyForVirtualKey(unsigned virtualKey) {
  for (const auto& [key, named] : kNamedVirtualKeys)
    if (key == virtualKey) return named;
  return std::nullopt;
}

std::optional<int> characterCode(char16_t unit) {
  if (const auto cp437 = cp437FromUnicode(unit)) return *cp437;
  return std::nullopt;
}
