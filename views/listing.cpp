/*
 * Types the benchmark's algorithm listing one character at a time inside a dotted box, after a
 * banner fade-in and fade-out, then redraws the command bar. The listing is compile-time data, and
 * static_asserts check its title line, its total length and that every line fits the frame.
 * fillListingLines copies it into the caller's array, and showListing types whatever that array
 * holds, so other texts placed there are typed the same way.
 */
#include "views/listing.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "views/banner.h"
#include "views/clear_rows.h"
#include "views/home_screen.h"

namespace {

constexpr Color kLightGreen = 0xFF87FF87;
constexpr Color kGreen = 0xFF14FF37;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr std::string_view kBlockCursor = "\xDB";  // glyph 219, the full block

constexpr int kTypedEntries = 48;
constexpr int kFirstRow = 23;     // entry i goes on text row i + 23
constexpr int kColumnShift = 10;  // its character p in column p + 10

// The algorithm the benchmark times, in the variable names the kernel uses.
constexpr std::array<std::string_view, kTypedEntries> kListing = {
    "========= ALGORITMO KOLTRAPID++: CALCULA EL PRIMER MILLON DE NUMEROS PRIMOS POR DIVISION EN 2 FASES ======",
    "",
    "    SE OMITE LA DECLARACION DE VARIABLES POR CARECER DE RELEVANCIA PARA EL FUNCIONAMIENTO DEL ALGORITMO   ",
    "----------------------------------------------------------------------------------------------------------",
    "",
    "N = 15485863:  T = Sqr(N)                ' NUMERO MAXIMO A COMPROBAR Y TAMANO LIMITE DE VECTOR (opcional)",
    "",
    "P(0) = 2 : P(1) = 3 : J = 2 : TP = 2     ' TP=2 PORQUE ASI CONTABILIZA 2 Y 3 COMO PRIMOS",
    "",
    "L2 = Timer                               ' INICIA PROCESO PRIMARIO Y CUENTA DE TIEMPO",
    "",
    "For D = 5 To N Step 2                    ' BUCLE DE DIVIDENDOS/POSIBLES/CANDIDATOS PRIMOS",
    "",
    "  For I = 3 To Sqr(D) Step 2             ' BUCLE DE DIVISORES",
    "",
    "    If D Mod I = 0 Then Goto S2          ' SI D ES DIVISIBLE LO DESCARTA COMO PRIMO Y SALTA",
    "",
    "  Next I                                 ' SIGUIENTE BUCLE DIVISORES",
    "",
    "  TP + = 1: P(J) = D                     ' SI D NO ES DIVISIBLE INCREMENTA TOTAL Y GUARDA NUMERO PRIMO",
    "",
    "  If D > Sqr(N) Then Goto S3             ' SI CANDIDATO ES > QUE RAIZ DE NUMERO MAXIMO (=T) SALE DEL PROCESO",
    "",
    "  J + = 1                                ' INCREMENTA VALOR INDICE DEL VECTOR",
    "",
    "S2:                                      ' LABEL DE SALTO",
    "",
    "Next D                                   ' SIGUIENTE BUCLE DIVIDENDOS/POSIBLES/CANDIDATOS PRIMOS",
    "",
    "S3:                                      ' LABEL. FINALIZA PROCESO PRIMARIO E INICIA SECUNDARIO",
    "",
    "For E = D To N Step 2                    ' BUCLE DE DIVIDENDOS/POSIBLES/CANDIDATOS PRIMOS",
    "",
    "  For V = 1 To J                         ' BUCLE CON INDICE QUE RECORRE VECTOR P()",
    "",
    "    K = P(V)                             ' K = VALOR DE LA TABLA DE PRIMOS GUARDADA EN P(V)",
    "",
    "    If E Mod K = 0 Then Goto S4          ' SI E ES DIVISIBLE SE DESCARTA COMO PRIMO Y SALTA",
    "",
    "  Next V                                 ' SIGUIENTE BUCLE DE DIVISORES",
    "",
    "  TP + = 1                               ' SI E NO ES DIVISIBLE INCREMENTA TOTAL PRIMOS",
    "",
    "S4:                                      ' LABEL DE SALTO",
    "",
    "Next E                                   ' SIGUIENTE BUCLE DE DIVIDENDOS/POSIBLES/CANDIDATOS PRIMOS",
    "",
    "T2 = Timer-L2 : ip = Int(((1/T2)*500))   ' CALCULA INDICE VORLANDINE",
};

// The shape it accepts is 10 + 89 + 7 = 106 characters: the opening run at 0 to 9, a middle span
// with no lower-case letter, and the closing run from index 99.
constexpr bool isTitleLine(std::string_view line) {
  if (line.size() != 106 || line.substr(0, 10) != "========= " || line.substr(99) != " ======") {
    return false;
  }
  for (char c : line.substr(10, 89)) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return line.find("KOLTRAPID++") != std::string_view::npos &&
         line.find("PRIMOS") != std::string_view::npos;
}
static_assert(isTitleLine(kListing[0]));

// Empty entries add nothing to the total, yet each still takes a row and costs no pause.
constexpr std::size_t totalCharacters() {
  std::size_t total = 0;
  for (std::string_view line : kListing) total += line.size();
  return total;
}
// One 10 ms step per character: the typing takes 21.75 s.
static_assert(totalCharacters() == 2175);

// The block after the last character must stay inside the dotted frame,
// whose right edge runs through column 126.
constexpr bool everyLineFitsTheFrame() {
  for (std::string_view line : kListing) {
    // A line of length L ends at column L + 10 and its block sits at L + 11. The check therefore
    // allows at most 114 characters; the 106-character title puts its block at column 117.
    if (static_cast<int>(line.size()) + kColumnShift + 1 > 125) return false;
  }
  return true;
}
static_assert(everyLineFitsTheFrame());

// Each character follows a 10 ms pause, which no key shortens; the white
// block stands right of it until the next character overwrites it, and the
// final space removes the last one.
void typeEntry(Screen& screen, int index, const Text& entry) {
  const int row = index + kFirstRow;
  const int length = static_cast<int>(entry.size());
  // Entries 0, 5, 10 and so on are light green, and the rest plain green.
  const Color colour = index % 5 == 0 ? kLightGreen : kGreen;
  for (int p = 1; p <= length; ++p) {
    screen.pause(10);
    screen.setColor(colour);
    screen.locate(row, p + kColumnShift);
    // Each character lands on the cell that held the previous block, replacing it. The block's
    // line break moves the cursor down, but the next locate brings it back; rows 23 to 70 never
    // reach row 74, so nothing scrolls.
    screen.printText(entry.substr(static_cast<std::size_t>(p - 1), 1), false);
    screen.setColor(kWhite);
    screen.printText(Text(kBlockCursor), true);
  }
  // For an empty entry the loop does nothing, and only this space is printed, at column 11.
  screen.locate(row, length + kColumnShift + 1);
  screen.printText(" ", true);
}

}  // namespace

void fillListingLines(ListingLines& lines) {
  for (int i = 0; i < kTypedEntries; ++i) lines[i] = Text(kListing[i]);
}

void showListing(Screen& screen, const BannerRows& rows, const ListingLines& lines) {
  // The second clear replaces the banner cells, left black on black by the fade-out, before the
  // box is drawn.
  clearRows(screen, 21, 73);
  bannerFadeIn(screen, rows, kListingBannerOrigin);
  bannerFadeOut(screen, rows, kListingBannerOrigin);
  clearRows(screen, 21, 73);

  screen.setColor(kWhite);
  screen.drawBox(16, 170, 1007, 577, 0xAAAA);

  for (int i = 0; i < kTypedEntries; ++i) typeEntry(screen, i, lines[i]);

  drawCommandBar(screen);
  screen.pause(1);
}
