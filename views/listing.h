#pragma once

#include <array>

#include "screen/screen.h"
#include "views/banner.h"

// The texts the listing viewer types out; entries 48 to 50 stay empty.
using ListingLines = std::array<Text, 51>;

// Writes the 48 entries of the algorithm listing into lines 0 to 47; the
// others are left as they are.
void fillListingLines(ListingLines& lines);

// Clears the middle of the screen, plays the banner fades at
// kListingBannerOrigin (40, 25), types out entries 0 to 47 of `lines` inside
// a dotted frame and draws the command bar again. Reads no key.
void showListing(Screen& screen, const BannerRows& rows, const ListingLines& lines);
