/*
 * Checks the key queue's capacity of fifteen codes and its arrived flag.
 */
#include "screen/key_queue.h"

#include <gtest/gtest.h>

TEST(KeyQueue, HoldsFifteenAndDropsTheOldest) {
  KeyQueue queue;
  // The sixteenth push drops code 1, the oldest.
  for (int code = 1; code <= 16; ++code) queue.push(code);
  for (int code = 2; code <= 16; ++code) EXPECT_EQ(queue.take(), code);
  EXPECT_EQ(queue.take(), std::nullopt);
}

TEST(KeyQueue, EveryTakeClearsTheArrivedFlagButOnlyTakeEmptiesTheQueue) {
  KeyQueue queue;
  queue.push(65);
  EXPECT_TRUE(queue.testAndClearArrived());
  EXPECT_FALSE(queue.testAndClearArrived());
  EXPECT_EQ(queue.size(), 1);
  queue.push(66);
  EXPECT_EQ(queue.take(), 65);
  // Taking clears the flag set by the push of 66, though 66 stays queued; clear both empties the
  // queue and clears the flag.
  EXPECT_FALSE(queue.testAndClearArrived());
  EXPECT_EQ(queue.take(), 66);
  queue.push(67);
  queue.clear();
  EXPECT_FALSE(queue.testAndClearArrived());
  EXPECT_EQ(queue.take(), std::nullopt);
}
