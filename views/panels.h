#pragma once

#include <cstdint>

#include "screen/screen.h"
#include "views/banner.h"

// The text in black at (x, y), then in `colour` at (x + 2, y - 2). Leaves the
// colour as the foreground; the background is not touched.
void drawShadowedText(Screen& screen, int x, int y, const Text& text, Color colour);

// The calculating panel over the home screen, then the banner faded in at
// kRunBannerOrigin (60, 53) with its captions, unpaced. Leaves the
// background black.
void showRunPanel(Screen& screen, const BannerRows& rows);

// Clears rows 21 to 74, beeps, then draws the results panel with both
// indexes and the processor count text as given. Leaves the background
// black.
void showResultsPanel(Screen& screen, std::int32_t singleThreadIndex, std::int32_t theoreticalIndex,
                      const Text& processorCountText);
