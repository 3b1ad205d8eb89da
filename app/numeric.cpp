/*
 * Stores a run's outcome in AppState: either scored indexes or kNoScore in each. Both paths keep
 * row 0's table score equal to singleThreadIndex, so the chart ranks the latest run.
 */
#include "app/numeric.h"

void computeIndexes(double T2, AppState& state) {
  const Indexes indexes = scoreIndexes(T2, state.processorCountText);
  state.singleThreadIndex = indexes.singleThread;
  state.scoreTable.scores[0] = indexes.singleThread;
  state.theoreticalIndex = indexes.theoretical;
}

void recordNoScore(AppState& state) {
  state.singleThreadIndex = kNoScore;
  state.scoreTable.scores[0] = kNoScore;
  state.theoreticalIndex = kNoScore;
}
