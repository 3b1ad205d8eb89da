#pragma once

#include "screen/screen.h"

// Clears rows 19 to 74 and draws the home screen with its start prompt on
// row 36. Relies on a black background. Leaves the cursor at row 37,
// column 1, and foreground 0xFFFFC8C8 on background 0xFF000000.
void drawHomeScreen(Screen& screen);

// Blanks the start-prompt row; called right after drawHomeScreen. The
// colours stay.
void erasePrompt(Screen& screen);

// The command bar over rows 72 and 73. Leaves 0xFFFFFFFF on 0xFF000000.
void drawCommandBar(Screen& screen);
