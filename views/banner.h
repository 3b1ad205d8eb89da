#pragma once

#include <array>
#include <cstdint>

#include "screen/screen.h"

// The banner bitmap: 10 rows of 72 cells. "Q" is a lit cell (glyph 219), "T"
// the band (glyph 176), anything else a dark cell (a space).
using BannerRows = std::array<Text, 10>;

// Top text row and left text column of banner cell 0 of row 0.
struct BannerOrigin {
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// Where each screen shows the banner.
inline constexpr BannerOrigin kIntroBannerOrigin{30, 25};
inline constexpr BannerOrigin kRunBannerOrigin{60, 53};
inline constexpr BannerOrigin kListingBannerOrigin{40, 25};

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
