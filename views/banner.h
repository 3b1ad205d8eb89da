#pragma once

#include "app/state.h"
#include "screen/screen.h"

// Fills the banner bitmap: the product name in block letters over a band.
void fillBannerRows(BannerRows& rows);

// Draws every cell of the banner at `origin` in RGB (red, 0, 0) on black.
// Leaves foreground (red, 0, 0), background black.
void drawBanner(Screen& screen, const BannerRows& rows, BannerOrigin origin, int red);

// 51 redraws, red 0, 5, ..., 250, each followed by pause(30).
// Leaves RGB (250, 0, 0) on black.
void bannerFadeIn(Screen& screen, const BannerRows& rows, BannerOrigin origin);

// 51 redraws, red 250, 245, ..., 0, each followed by pause(30).
// Leaves black on black.
void bannerFadeOut(Screen& screen, const BannerRows& rows, BannerOrigin origin);

// The lower caption "5  0  0 +" at (top + 10, left + 64), then, paced, 500 ms;
// the upper caption at (top + 1, left + 48), then, paced, 1000 ms.
// Leaves foreground 0xFF7D7D7D, background unchanged.
void showBannerCaptions(Screen& screen, BannerOrigin origin, bool paced);

// The lower caption again, in black. Leaves foreground black.
void eraseLowerCaption(Screen& screen, BannerOrigin origin);
