// Placeholder until the banner lands: draws nothing.
#include "views/banner.h"
// Leaves the rows exactly as the caller passed them, so they keep whatever they held before.
void fillBannerRows(BannerRows&) {}
// Any origin or count is accepted, including zero or negative, and nothing happens.
void drawBanner(Screen&, const BannerRows&, BannerOrigin, int) {}
void bannerFadeIn(Screen&, const BannerRows&, BannerOrigin) {}
void bannerFadeOut(Screen&, const BannerRows&, BannerOrigin) {}
void showBannerCaptions(Screen&, BannerOrigin, bool) {}
void eraseLowerCaption(Screen&, BannerOrigin) {}
