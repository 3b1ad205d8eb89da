#pragma once

#include "app/score_table.h"
#include "screen/screen.h"

// Draws the chart inside the dotted frame from (16, 239) to (1008, 575),
// the reference rows in the chart's order (chartOrder, app/ranking.h: by
// score, highest first; row 0 stays first); `table` itself is left as it
// is. Row 0's label on blue cells with its bar
// and value, then the 19 reference rows in alternating magenta and green.
// One score unit is one pixel of bar length from x = 367; a negative score
// runs leftwards and is cut off at the screen's edge.
// For a row-0 score of 620 or more the out-of-scale warning takes the place
// of row 0's bar and value: it is rewritten 27 times after pauses of 100 ms,
// each of which a key cuts short as pause does; every key stays queued.
// Leaves the cursor at the start of text row 71, and foreground 0xFFFF9682
// on background 0xFF000000.
// Relies on an open screen and on text rows 21 to 74 being clear: it clears
// nothing itself.
void drawRankingChart(Screen& screen, const ScoreTable& table);
