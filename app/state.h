#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/score_table.h"
#include "screen/screen.h"

// The banner bitmap: 10 rows of 72 cells. "Q" is a lit cell (glyph 219), "T"
// the band (glyph 176), anything else a dark cell (a space).
using BannerRows = std::array<Text, 10>;

// Top text row and left text column of banner cell 0 of row 0.
struct BannerOrigin {
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// The texts the listing viewer types out; entries 48 to 50 stay empty.
using ListingLines = std::array<Text, 51>;

// Everything the program keeps for the life of the process, owned by the
// driver and passed by reference to the procedures that need it.
struct AppState {
  Text processorCountText;
  ScoreTable scoreTable;
  BannerRows bannerRows;
  BannerOrigin bannerOrigin;
  ListingLines listingLines;
  std::vector<std::int32_t> primeTable;  // P of the latest run
  std::int32_t singleThreadIndex = 0;
  std::int32_t theoreticalIndex = 0;
  Text commandKey;
};
