#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// The key codes the program reads, whatever the window system. A key that
// gives a character is queued as its code page 437 byte (cp437FromUnicode);
// a key without a character as 255 + 256 x its PC extended scan code, from
// the one table below that every host maps its own key names onto.

// Keys without a character of their own.
enum class NamedKey {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

constexpr int extendedKeyCode(int scanCode) { return 255 + 256 * scanCode; }

// Each named key with its PC extended scan code (F11 and F12 have the codes
// of the enhanced keyboard's BIOS, 133 and 134).
inline constexpr std::array<std::pair<NamedKey, int>, 22> kNamedKeyScanCodes{{
    {NamedKey::Up, 72},     {NamedKey::Down, 80},   {NamedKey::Left, 75},     {NamedKey::Right, 77},
    {NamedKey::Home, 71},   {NamedKey::End, 79},    {NamedKey::PageUp, 73},   {NamedKey::PageDown, 81},
    {NamedKey::Insert, 82}, {NamedKey::Delete, 83}, {NamedKey::F1, 59},       {NamedKey::F2, 60},
    {NamedKey::F3, 61},     {NamedKey::F4, 62},     {NamedKey::F5, 63},       {NamedKey::F6, 64},
    {NamedKey::F7, 65},     {NamedKey::F8, 66},     {NamedKey::F9, 67},       {NamedKey::F10, 68},
    {NamedKey::F11, 133},   {NamedKey::F12, 134},
}};

// The code a named key queues.
constexpr int namedKeyCode(NamedKey key) {
  for (const auto& [named, scanCode] : kNamedKeyScanCodes)
    if (named == key) return extendedKeyCode(scanCode);
  return 0;  // unreachable: the table names every key
}

// The code a window's close request queues (107 is the code of "k").
inline constexpr int kCloseKeyCode = extendedKeyCode(107);

// The keys whose character is a control code.
inline constexpr int kEnterCode = 13;
inline constexpr int kEscapeCode = 27;
inline constexpr int kBackspaceCode = 8;
inline constexpr int kTabCode = 9;

// Ctrl with a letter, a to z in either case: 1 to 26; nothing for any other
// character.
constexpr std::optional<int> controlLetterCode(char32_t letter) {
  if (letter >= U'a' && letter <= U'z') return static_cast<int>(letter - U'a') + 1;
  if (letter >= U'A' && letter <= U'Z') return static_cast<int>(letter - U'A') + 1;
  return std::nullopt;
}

// A Unicode character as its code page 437 byte: U+0001 to U+007F as
// themselves (the control codes that Enter, Escape, Backspace, Tab and Ctrl
// with a letter give included), and the code page's upper half from its
// Unicode forms. Nothing for U+0000 and for a character the code page lacks.
std::optional<std::uint8_t> cp437FromUnicode(char32_t c);
