#pragma once

#include "app/state.h"
#include "screen/screen.h"

// The text in black at (x, y), then in `colour` at (x + 2, y - 2). Leaves the
// colour as the foreground; the background is not touched.
void drawShadowedText(Screen& screen, int x, int y, const Text& text, Color colour);

// The calculating panel over the home screen, then the banner faded in at
// (60, 53) with its captions, unpaced. Sets state.bannerOrigin. Leaves the
// background black.
void showRunPanel(Screen& screen, AppState& state);

// Clears rows 21 to 74, beeps, then draws the results panel with both
// indexes and the processor count. Leaves the background black.
void showResultsPanel(Screen& screen, const AppState& state);
