#pragma once

// The window program's results screen for a stored result, drawn by the
// program's own views on a headless screen, so that the board shows exactly
// the picture a user saw.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kResultsScreenWidth = 1024;
inline constexpr int kResultsScreenHeight = 600;

// The 1024 x 600 frame (5-6-5 pixels, row by row from the top) that the
// window program leaves on its screen after the intro and one run cycle
// whose run scored `index`, with the Number_of_Processors text
// `processorCountText` (its bytes shown as code page 437 glyphs, as the
// window shows the variable): the home screen, the run panel, the results
// panel with both indexes (the theoretical one reckoned from the text as
// the window reckons it), the ranking chart with `index` in row 0 (the
// out-of-scale warning from 620 on) and the command bar. Pauses cost no
// time: the screen runs on virtual time. Keeps nothing between calls.
std::vector<std::uint16_t> drawResultsScreen(std::int32_t index, const std::string& processorCountText);
