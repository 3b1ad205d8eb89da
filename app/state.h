#pragma once

#include <cstdint>
#include <vector>

#include "app/score_table.h"
#include "screen/screen.h"
#include "views/banner.h"
#include "views/listing.h"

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
