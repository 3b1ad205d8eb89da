#pragma once

#include <optional>

#include "screen/key_codes.h"

// Key codes from the window messages of Windows. A key that gives a
// character arrives as WM_CHAR (after TranslateMessage) and is queued as its
// code page 437 byte; Enter, Escape, Backspace, Tab and Ctrl with a letter
// give control characters there (13, 27, 8, 9, 1 to 26). A key without a
// character arrives only as WM_KEYDOWN (F10 as WM_SYSKEYDOWN) and is queued
// by its virtual-key code through the table of named keys that the Linux
// window shares. One key press thus queues exactly one code.

// The named key of a virtual-key code: the grey block's keys and the
// keypad's with Num Lock off share their virtual-key codes (VK_UP, ...),
// F1 to F12 included; nothing for any other key.
std::optional<NamedKey> namedKeyForVirtualKey(unsigned virtualKey);

// The code WM_CHAR's UTF-16 unit queues: its code page 437 byte, or nothing
// when it has none. A character beyond the Basic Multilingual Plane comes as
// two surrogate units, and no surrogate has a code page 437 form, so such a
// character queues nothing, as any other the code page lacks.
std::optional<int> characterCode(char16_t unit);
