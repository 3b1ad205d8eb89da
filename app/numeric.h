#pragma once

#include "app/scoring.h"
#include "app/state.h"

// Scores the run that took T2 seconds into the program's state:
// singleThreadIndex, row 0's score (the same) and theoreticalIndex, the
// processor count taken from processorCountText (see scoreIndexes).
void computeIndexes(double T2, AppState& state);
