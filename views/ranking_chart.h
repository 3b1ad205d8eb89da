#pragma once

#include "app/state.h"
#include "screen/screen.h"

// Sorts rows 1 to 19 by score, highest first, and draws the chart: row 0's
// bar (or, for a score of 620 or more, the out-of-scale warning) above the
// 19 reference rows. Leaves foreground 0xFFFF9682 on background 0xFF000000.
void drawRankingChart(Screen& screen, ScoreTable& table);
