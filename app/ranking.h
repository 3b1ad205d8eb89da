#pragma once

// The one ranking order of VORLANdine: the window's chart and vorlandine-cli
// both place this machine among the reference processors with it.

#include <cstdint>

#include "app/score_table.h"

// A copy of `table` with rows 1 to 19 ordered by score, highest first, by
// the chart's exchange loops: for every row i, for every row j, rows i and j
// change places when i's score is greater than j's. Equal scores are never
// exchanged directly, so their order follows from those loops alone; row 0
// never moves.
ScoreTable chartOrder(const ScoreTable& table);

// This machine's place, 1 to 20, with `index` in row 0: 1 + the number of
// reference rows (1 to 19) whose score is greater. Row 0 stands first in the
// table and the loops never exchange equal scores with it, so a reference
// score equal to `index` does not push it down.
int rankOf(const ScoreTable& table, std::int32_t index);
