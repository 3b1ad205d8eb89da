#pragma once

#include "app/state.h"
#include "screen/screen.h"

// Clears the middle of the screen, plays the banner fades at (40, 25), types
// out the algorithm listing inside a dotted frame and draws the command bar
// again. Sets state.bannerOrigin and fills state.listingLines. Reads no key.
void showListing(Screen& screen, AppState& state);
