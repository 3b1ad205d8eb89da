/*
 * Draws the product banner from its cell bitmap and animates it, each fade step redrawing every
 * cell at a new red level and then pausing. The captions sit at fixed offsets from the banner
 * origin. The lower caption's position lives in one helper, shared by the caption and its eraser,
 * so the black reprint lands exactly over the yellow one. The drawing calls set the colours they
 * need themselves, so callers depend only on the colours each one leaves behind.
 */
#include "views/banner.h"

#include <algorithm>

#include "views/banner_letters.h"

namespace {

constexpr Color kBlack = 0xFF000000;
constexpr Color kLowerCaptionColour = 0xFFFAFA64;
constexpr Color kUpperCaptionColour = 0xFF7D7D7D;
const Text kLowerCaption = "5  0  0 +";
const Text kUpperCaption = "C P U  B e n c h M A R K";

// A fade moves red by this much per redraw, from 0 up to kFadeTopRed or back.
constexpr int kFadeStep = 5;
constexpr int kFadeTopRed = 250;
constexpr int kFadePauseMs = 30;

// The one-glyph text that shows a banner cell: the full block for a lit
// cell, the light shade for the band, a space for anything else.
const Text& cellGlyph(char cell) {
  // The statics are built once, so the returned reference stays valid for every later call.
  static const Text kLit(1, '\xDB');
  static const Text kBand(1, '\xB0');
  static const Text kDark(1, ' ');
  if (cell == 'Q') return kLit;
  if (cell == 'T') return kBand;
  return kDark;
}

void printLowerCaption(Screen& screen, BannerOrigin origin) {
  screen.locate(origin.top + 10, origin.left + 64);
  screen.printText(kLowerCaption, true);
}

}  // namespace

void fillBannerRows(BannerRows& rows) {
  std::ranges::copy(kBannerRows, rows.begin());
}

void drawBanner(Screen& screen, const BannerRows& rows, BannerOrigin origin, int red) {
  // Red occupies bits 16 to 23 of the 0xAARRGGBB colour, so adding red × 0x10000 to opaque black
  // gives, for red 250, 0xFFFA0000.
  screen.setColor(kBlack + static_cast<Color>(red) * 0x10000u, kBlack);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    screen.locate(origin.top + i, origin.left);
    for (char cell : rows[static_cast<std::size_t>(i)]) screen.printText(cellGlyph(cell), false);
  }
}

void bannerFadeIn(Screen& screen, const BannerRows& rows, BannerOrigin origin) {
  // Starting at 0 in steps of 5, the loop lands exactly on 250 and then stops, so the last redraw
  // is at full red.
  for (int red = 0; red <= kFadeTopRed; red += kFadeStep) {
    drawBanner(screen, rows, origin, red);
    screen.pause(kFadePauseMs);
  }
}

void bannerFadeOut(Screen& screen, const BannerRows& rows, BannerOrigin origin) {
  for (int red = kFadeTopRed; red >= 0; red -= kFadeStep) {
    drawBanner(screen, rows, origin, red);
    screen.pause(kFadePauseMs);
  }
}

void showBannerCaptions(Screen& screen, BannerOrigin origin, bool paced) {
  screen.setColor(kLowerCaptionColour);
  printLowerCaption(screen, origin);
  if (paced) screen.pause(500);
  screen.setColor(kUpperCaptionColour);
  screen.locate(origin.top + 1, origin.left + 48);
  screen.printText(kUpperCaption, true);
  if (paced) screen.pause(1000);
}

void eraseLowerCaption(Screen& screen, BannerOrigin origin) {
  screen.setColor(kBlack);
  printLowerCaption(screen, origin);
}
