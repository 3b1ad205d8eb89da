#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "screen/key_codes.h"

// Key codes as the program reads them, from SDL's keyboard events. A key that
// gives a character arrives as text (SDL_TEXTINPUT) and is queued as its code
// page 437 byte; a key without a character arrives only as a key press
// (SDL_KEYDOWN) and is queued as 255 + 256 x its PC extended scan code. Enter,
// Escape, Backspace and Tab give no text event, so their key press queues 13,
// 27, 8 and 9; nor does Ctrl with a letter, whose key press queues 1 to 26.
// One key press thus queues exactly one code.

// The code for a key press, or nothing when the key gives a character (its
// text event queues it) or has no code of its own (Shift, Ctrl, ...). The
// letter of Ctrl with a letter is the key's character in the keyboard's
// layout (key.sym), in either case; with Alt or AltGr held as well the key
// queues no control code. Num Lock (KMOD_NUM in key.mod) turns the keypad's
// keys from cursor keys into digits.
std::optional<int> keyDownCode(const SDL_Keysym& key);

// The codes for the UTF-8 text of a text event: each character as its code
// page 437 byte; a character the code page lacks as '?', so that the key
// still counts. Bytes that are not valid UTF-8 count as one such character
// each.
std::vector<int> textInputCodes(std::string_view utf8);
