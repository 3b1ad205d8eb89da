/*
 * Draws the home screen in three passes: solid cell fills for the frame and the two panels, then
 * pixel-placed text and a dotted rule, then cursor-placed text inside the panels and the start
 * prompt. The static_asserts pin every string's length to the fixed positions, so editing a text
 * without moving its position fails to compile. The command bar and the prompt eraser are separate
 * calls for the caller to make after the screen is up.
 */
#include "views/home_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "views/clear_rows.h"
#include "views/panels.h"

namespace {

constexpr std::uint8_t kFullBlock = 219;
constexpr std::string_view kSquare = "\xFE";  // glyph 254, the small filled square

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kYellow = 0xFFFFFF00;
constexpr Color kPanelBlue = 0xFF9696FF;
constexpr Color kPromptPink = 0xFFFFC8C8;

constexpr std::string_view kHomeTitle = " V O R L A N d i n e    B e n c h M A R K   MC v1.4";
constexpr std::string_view kSubtitle = "5  0  0 +";
constexpr std::string_view kCreditLine = "Por el equipo VORLANdine / made by VORLANdine team";
constexpr std::string_view kContactAddress = "benchmark@example.org";
constexpr std::string_view kRankingAddress = "https://online-ranking.bench.example.org/vorlandine/";
constexpr std::string_view kLinksSpanishWords = "Ranking online revisado >>";
constexpr std::string_view kLinksEnglishWords = "Revised online ranking  >>";
constexpr int kLinksGap = 13;
constexpr std::string_view kSpanishHeading =
    "TEST DE RENDIMIENTO COMPUTACIONAL BASADO EN ALGORITMO OPTIMIZADO KOLTRAPID++";
constexpr std::string_view kEnglishHeading =
    "Computational perfomance test based on KOLTRAPID++ optimized algorithm";
constexpr std::string_view kSpanishDescription =
    " EL ALGORITMO OPTIMIZADO KOLTRAPID++ CALCULA EL PRIMER MILLON DE NUMEROS PRIMOS PARA OBTENER "
    "EL INDICE VORLANDINE";
constexpr std::string_view kEnglishDescription =
    " The optimized KOLTRAPID++ algorithm calculates the first million of prime numbers to obtain "
    "the VORLANDINE index";
constexpr std::string_view kStartPrompt =
    "PULSE UNA TECLA PARA INICIAR BENCHMARK / Press any key to start benchmark ... ";
constexpr std::string_view kCommandBarText =
    "'R' >> REINICIAR BenchMARK / restart benchmark   "
    "\xB3"
    "   'V' >> VER ALGORITMO / View algorithm   "
    "\xB3"
    "    'Q' >> Exit";

static_assert(kHomeTitle.size() == 51);
static_assert(kSubtitle.size() == 9);
static_assert(kCreditLine.size() == 50);
static_assert(kContactAddress.size() == 21);
static_assert(kRankingAddress.size() == 52);
static_assert(kLinksSpanishWords.size() == 26 && kLinksEnglishWords.size() == 26,
              "both wordings must fill the same 26 cells so the two layers line up");
static_assert(kContactAddress.size() + kLinksGap == 34, "the words start at character 35");
// Address, gap, wording, one space and ranking address add up to 21 + 13 + 26 + 1 + 52 = 113
// characters in each layer.
static_assert(kContactAddress.size() + kLinksGap + kLinksSpanishWords.size() + 1 +
                  kRankingAddress.size() ==
              113);
static_assert(kSpanishHeading.size() == 76);
static_assert(kEnglishHeading.size() == 70);
static_assert(kSpanishDescription.size() == 113 && kEnglishDescription.size() == 113);
static_assert(kStartPrompt.size() == 78);
static_assert(kCommandBarText.size() == 109);
// Indexes 49 and 93 hold the vertical-bar glyph that separates the three commands, so any change
// to the text before a separator must keep it there.
static_assert(kCommandBarText[49] == '\xB3' && kCommandBarText[93] == '\xB3');

// The frame and the two panels. Later fills overwrite earlier ones, which is
// how the corners get their shades: keep the order.
struct Fill {
  int row1, col1, row2, col2;
  Color colour;
};
// The bottom band paints columns 3 to 126 dark, and the later fill over rows 12 to 14, columns 3
// to 5, repaints its left end medium. Likewise the white and panel-blue fills come last so nothing
// repaints them.
constexpr std::array<Fill, 8> kFrameFills = {{
    {3, 3, 5, 123, 0xFF3232FA},
    {12, 3, 14, 126, 0xFF323296},
    {6, 124, 14, 126, 0xFF323296},
    {3, 124, 5, 126, 0xFF3232C8},
    {6, 3, 11, 5, 0xFF3232FA},
    {12, 3, 14, 5, 0xFF3232C8},
    {16, 3, 20, 126, kWhite},
    {6, 6, 11, 123, kPanelBlue},
}};

// Both layers are built the same way, so only the 26-cell wording differs. In each, the ranking
// address starts at character 21 + 13 + 26 + 1 + 1 = 62.
Text linksLayer(std::string_view words) {
  return Text(kContactAddress) + spaces(kLinksGap) + Text(words) + " " + Text(kRankingAddress);
}

void drawFrame(Screen& screen) {
  for (const Fill& fill : kFrameFills) {
    screen.setColor(fill.colour, kBlack);
    screen.fillCells(fill.row1, fill.col1, fill.row2, fill.col2, kFullBlock);
  }
}

void drawPixelLayer(Screen& screen) {
  drawShadowedText(screen, 36, 26, Text(kSquare), kWhite);
  drawShadowedText(screen, 46, 26, Text(kHomeTitle), kYellow);
  screen.setColor(kYellow);
  screen.drawText(130, 36, Text(kSubtitle));
  drawShadowedText(screen, 578, 26, Text(kCreditLine), 0xFFFF64FF);
  screen.setColor(0xFF0078FF);
  screen.drawLine(45, 101, 975, 101, 0xAAAA);
  // The black Spanish layer sits 2 pixels left of and below the English one,
  // a shadow that shows where the wordings differ.
  screen.setColor(kBlack);
  screen.drawText(60, 99, linksLayer(kLinksSpanishWords));
  screen.setColor(0xFFC8C8FF);
  screen.drawText(62, 97, linksLayer(kLinksEnglishWords));
}

void printAt(Screen& screen, int row, int column, std::string_view text, bool lineBreak) {
  screen.locate(row, column);
  screen.printText(Text(text), lineBreak);
}

void drawTextLayer(Screen& screen) {
  // The panel blue background matches the last frame fill over rows 6 to 11, and the white
  // background below matches the fill over rows 16 to 20, so the printed cells blend into the
  // panels.
  screen.setColor(kWhite, kPanelBlue);
  printAt(screen, 8, 26, kSpanishHeading, true);
  screen.setColor(0xFF0000DC);
  printAt(screen, 10, 28, kEnglishHeading, true);

  screen.setColor(0xFF000050, kWhite);
  printAt(screen, 17, 7, kSquare, false);
  screen.printText(Text(kSpanishDescription), true);
  screen.setColor(0xFFC83C3C, kWhite);
  printAt(screen, 19, 7, kSquare, false);
  screen.printText(Text(kEnglishDescription), true);

  screen.setColor(kPromptPink, kBlack);
  // Printing 22 spaces first wipes the start of row 36 and puts the prompt at column 23. The
  // prompt's line break leaves the cursor on row 37, which erasePrompt steps back from.
  printAt(screen, 36, 1, spaces(22), false);
  screen.printText(Text(kStartPrompt), true);
}

}  // namespace

void drawHomeScreen(Screen& screen) {
  clearRows(screen, 19, 74);
  drawFrame(screen);
  drawPixelLayer(screen);
  drawTextLayer(screen);
}

void erasePrompt(Screen& screen) {
  // Steps back one row from the cursor, so it hits the prompt only while the cursor is still where
  // drawHomeScreen left it. The 128 spaces from column 0 cover the whole row.
  screen.locate(screen.cursorRow() - 1, 0);
  screen.printText(spaces(128), true);
}

void drawCommandBar(Screen& screen) {
  screen.setColor(0xFF3232C8);
  screen.fillCells(72, 4, 73, 125, kFullBlock);
  // The shadow is dark blue rather than black, so drawShadowedText won't do.
  screen.setColor(0xFF000064, kBlack);
  screen.drawText(50, 575, Text(kCommandBarText));
  screen.setColor(kWhite, kBlack);
  screen.drawText(52, 573, Text(kCommandBarText));
}
