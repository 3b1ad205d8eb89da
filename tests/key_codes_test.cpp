/*
 * Checks how host keys map to the codes the program queues. Named keys become 255 plus 256 times
 * the PC scan code, characters become code page 437 bytes, and Ctrl with a letter becomes its
 * control code.
 */
#include "screen/key_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, NamedKeysQueueTheirPcScanCodes) {
  struct Case {
    NamedKey key;
    int code;
  };
  // The low byte is 255 and the high byte is the scan code; for Up this gives 255 + 256 * 72 =
  // 18687.
  const Case cases[] = {
      {NamedKey::Up, 255 + 256 * 72},       {NamedKey::Down, 255 + 256 * 80},
      {NamedKey::Left, 255 + 256 * 75},     {NamedKey::Right, 255 + 256 * 77},
      {NamedKey::Home, 255 + 256 * 71},     {NamedKey::End, 255 + 256 * 79},
      {NamedKey::PageUp, 255 + 256 * 73},   {NamedKey::PageDown, 255 + 256 * 81},
      {NamedKey::Insert, 255 + 256 * 82},   {NamedKey::Delete, 255 + 256 * 83},
      {NamedKey::F1, 255 + 256 * 59},       {NamedKey::F9, 255 + 256 * 67},
      {NamedKey::F10, 255 + 256 * 68},      {NamedKey::F11, 255 + 256 * 133},
      {NamedKey::F12, 255 + 256 * 134},
  };
  for (const Case& c : cases) EXPECT_EQ(namedKeyCode(c.key), c.code) << static_cast<int>(c.key);
  EXPECT_EQ(kCloseKeyCode, 255 + 256 * 107);
}

TEST(KeyCodes, CharactersBecomeCodePage437Bytes) {
  struct Case {
    char32_t character;
    std::optional<std::uint8_t> byte;
  };
  // ASCII characters and control codes pass through unchanged; U+0000 and characters without a
  // code page 437 byte give nullopt.
  const Case cases[] = {
      {U'a', 'a'},       {U'~', '~'},       {U' ', ' '},
      {0x0D, 13},        {0x1B, 27},        {0x01, 1},    {0x1A, 26},  // Enter, Escape, Ctrl+A, Ctrl+Z
      {0x00E9, 130},     {0x00C7, 128},     {0x2591, 176}, {0x2502, 179},
      {0x2588, 219},     {0x25A0, 254},     {0x00A0, 255},
      {0x0000, std::nullopt}, {0x20AC, std::nullopt}, {0x1F600, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437FromUnicode(c.character), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.character);
}

TEST(KeyCodes, CtrlWithALetterIsItsControlCode) {
  // Letters of either case map to their place in the alphabet, q being 17; digits and punctuation
  // give nullopt.
  EXPECT_EQ(controlLetterCode(U'a'), 1);
  EXPECT_EQ(controlLetterCode(U'Z'), 26);
  EXPECT_EQ(controlLetterCode(U'q'), 17);
  EXPECT_EQ(controlLetterCode(U'1'), std::nullopt);
  EXPECT_EQ(controlLetterCode(U'['), std::nullopt);
}

}  // namespace
