#pragma once

#include "app/scoring.h"
#include "app/state.h"

// Scores the run that took T2 seconds into the program's state:
// singleThreadIndex, row 0's score (the same) and theoreticalIndex, the
// processor count taken from processorCountText (see scoreIndexes).
void computeIndexes(double T2, AppState& state);

// The index of a run that has no valid score: -2147483648, the value every
// index takes when it cannot be had.
inline constexpr std::int32_t kNoScore = -2147483647 - 1;

// Marks the latest run as scoreless: singleThreadIndex, row 0's score and
// theoreticalIndex all become kNoScore, which ranks below every reference
// processor.
void recordNoScore(AppState& state);
