/*
 * Holds the built-in reference rows as compile-time label views with scores, and copies them into
 * a ScoreTable as owned strings. fillScoreTable writes every row in order, so calling it again
 * overwrites any scores stored earlier, including row 0's run result, with the built-in values.
 */
#include "app/score_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// One compile-time row. The label views a string literal, so builtInRows needs no construction at
// run time and its views never dangle.
struct BuiltInRow {
  std::string_view label;
  std::int32_t score;
};

// Row 0 is this processor: its score is replaced by every run before any
// chart reads it. Each label ends in column 42 with a colon.
constexpr std::array<BuiltInRow, 20> builtInRows{{
    {"           Este Procesador/this Processor:", 12},
    {"         AMD FX-6300 ~ 3.50 Ghz Win10 x64:", 84},
    {"  iNTEL Core i5-8400 ~ 2.80 Ghz Win10 x64:", 134},
    {"   AMD Turion64x2 TL62 @2.10 Ghz Win7 x86:", 21},
    {"  iNTEL Core i5-8265 ~ 1.80 Ghz Win10 x64:", 133},
    {" iPentium4 Northwood @2.80 Ghz  WinXP x86:", 30},
    {"         iNTEL Pentium-II @233 Mhz  Win98:", 2},
    {"      iNTEL Atom N255 @1.60 Ghz  Win7 x86:", 12},
    {"  iNTEL Core i3-2367M @1.40 Ghz  Win7 x64:", 35},
    {"         AMD FX-6300 ~ 3.50 Ghz  Win7 x86:", 91},
    {"     AMD Ryzen-1600 ~ 3.60 Ghz  Win10 x64:", 109},
    {" iNTEL CELERON Copper. @600 Mhz WinXP x86:", 5},
    {" iNTEL Core2 Duo E8400 @3.00 Ghz Win7 x64:", 70},
    {" AMD Athlon Thunderb. @1.20 Ghz WinXP x86:", 10},
    {" iNTEL Core i7-3630QM ~ 2.40 Ghz Win8 x64:", 97},
    {" iNTEL Core i7-4720HQ ~ 2.6 Ghz Win10 x64:", 107},
    {"   (APPROX.) IBM 486 @100 Mhz  Windows 95:", 1},
    {"   iNTEL Core i5-6500 ~ 3.20Ghz Win10 x64:", 114},
    {"  iNTEL Core i3-6100U @2.30 Ghz Win10 x64:", 78},
    {" iNTEL Core i5-7200U ~ 3.10 Ghz Win10 x64:", 79},
}};

}  // namespace

void fillScoreTable(ScoreTable& table) {
  for (std::size_t row = 0; row < builtInRows.size(); ++row) {
    // Building a std::string gives the table its own copy of each label, independent of
    // builtInRows.
    table.labels[row] = std::string(builtInRows[row].label);
    table.scores[row] = builtInRows[row].score;
  }
}
