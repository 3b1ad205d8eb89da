#pragma once

#include "app/state.h"

// Writes all 20 rows of the built-in table, in row order.
void fillScoreTable(ScoreTable& table);
