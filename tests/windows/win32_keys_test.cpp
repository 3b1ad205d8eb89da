#include "screen/win32/win32_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int extended(int scanCode) { return 255 + 256 * scanCode; }

// The codes are those the Linux window queues for the same keys.
TEST(Win32Keys, KeysWithoutCharacterQueueTheCodesOfTheLinuxWindow) {
  struct Case {
    unsigned virtualKey;
    int code;
  };
  const Case cases[] = {
      {VK_UP, extended(72)},     {VK_DOWN, extended(80)},   {VK_LEFT, extended(75)},  {VK_RIGHT, extended(77)},
      {VK_HOME, extended(71)},   {VK_END, extended(79)},    {VK_PRIOR, extended(73)}, {VK_NEXT, extended(81)},
      {VK_INSERT, extended(82)}, {VK_DELETE, extended(83)}, {VK_F1, extended(59)},    {VK_F2, extended(60)},
      {VK_F3, extended(61)},     {VK_F4, extended(62)},     {VK_F5, extended(63)},    {VK_F6, extended(64)},
      {VK_F7, extended(65)},     {VK_F8, extended(66)},     {VK_F9, extended(67)},    {VK_F10, extended(68)},
      {VK_F11, extended(133)},   {VK_F12, extended(134)},
  };
  for (const Case& c : cases) {
    const std::optional<NamedKey> named = namedKeyForVirtualKey(c.virtualKey);
    ASSERT_TRUE(named.has_value()) << "virtual key " << c.virtualKey;
    EXPECT_EQ(namedKeyCode(*named), c.code) << "virtual key " << c.virtualKey;
  }
}

// Their WM_CHAR queues them, or nothing does.
TEST(Win32Keys, OtherKeysAreNoNamedKey) {
  const unsigned others[] = {VK_RETURN, VK_ESCAPE,  VK_BACK,  VK_TAB,     VK_SPACE, 'A',     '1',
                             VK_NUMPAD8, VK_DECIMAL, VK_CLEAR, VK_SHIFT, VK_CONTROL, VK_MENU, VK_F13};
  for (const unsigned virtualKey : others)
    EXPECT_EQ(namedKeyForVirtualKey(virtualKey), std::nullopt) << "virtual key " << virtualKey;
}

TEST(Win32Keys, CharactersQueueTheirCodePage437Byte) {
  struct Case {
    char16_t unit;
    std::optional<int> code;
  };
  const Case cases[] = {
      {u'a', 'a'},     {u'Q', 'Q'},     {u' ', ' '},     {u'~', '~'},
      {0x0D, 13},      {0x1B, 27},      {0x08, 8},       {0x09, 9},  // Enter, Escape, Backspace, Tab
      {0x01, 1},       {0x1A, 26},                                    // Ctrl+A, Ctrl+Z
      {0x00C7, 128},   {0x00E9, 130},   {0x2591, 176},   {0x2502, 179}, {0x2588, 219}, {0x25A0, 254},
      {0x00A0, 255},
      // Nothing for a character the code page lacks, and for either half of
      // one beyond the Basic Multilingual Plane (U+1F600 is D83D DE00).
      {0x0000, std::nullopt}, {0x20AC, std::nullopt}, {0xD83D, std::nullopt}, {0xDE00, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(characterCode(c.unit), c.code) << "U+" << std::hex << static_cast<unsigned>(c.unit);
}

}  // namespace
