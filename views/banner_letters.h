#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The product name in block letters: the capitals V O R L A N eight rows
// high in cells 0 to 46, the lower-case d i n e five rows high in cells 48 to
// 71, so that the upper caption fits into the dark cells above them; then a
// blank row and the light-shade band. "Q" is a lit cell, "T" the band, "."
// a dark cell. The program's icon is drawn from these letters too.
inline constexpr std::array<std::string_view, 10> kBannerRows = {
    "QQ...QQ..QQQQQ..QQQQQQ..QQ........QQQ...QQ...QQ.........................",
    "QQ...QQ.QQ...QQ.QQ...QQ.QQ.......QQ.QQ..QQQ..QQ.........................",
    "QQ...QQ.QQ...QQ.QQ...QQ.QQ......QQ...QQ.QQQQ.QQ.........................",
    "QQ...QQ.QQ...QQ.QQQQQQ..QQ......QQ...QQ.QQ.QQQQ.....QQ.QQ.QQQQQ...QQQQQ.",
    ".QQ.QQ..QQ...QQ.QQ.QQ...QQ......QQQQQQQ.QQ..QQQ.....QQ....QQ..QQ.QQ...QQ",
    ".QQ.QQ..QQ...QQ.QQ..QQ..QQ......QQ...QQ.QQ...QQ..QQQQQ.QQ.QQ..QQ.QQQQQQQ",
    "..QQQ...QQ...QQ.QQ...QQ.QQ......QQ...QQ.QQ...QQ.QQ..QQ.QQ.QQ..QQ.QQ.....",
    "...Q.....QQQQQ..QQ...QQ.QQQQQQQ.QQ...QQ.QQ...QQ..QQQQQ.QQ.QQ..QQ..QQQQQQ",
    "........................................................................",
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
};
static_assert(std::ranges::all_of(kBannerRows, [](std::string_view row) { return row.size() == 72; }),
              "every banner row is 72 cells wide");
