#pragma once

#include <cstdint>

#include "app/state.h"
#include "screen/host.h"

// Seconds from the host's high-resolution counter as a double. At the first
// call it asks for the counter's frequency and keeps 1 / frequency; where
// there is no counter, it uses the 32-bit millisecond tick count x 0.001.
class SecondsClock {
 public:
  explicit SecondsClock(Host& host) : host_(host) {}
  double clockSeconds();

 private:
  Host& host_;
  bool calibrated_ = false;
  bool haveCounter_ = false;
  double factor_ = 0.0;
};

// Sets singleThreadIndex = floor((1 / T2) x 500), row 0's score to the same,
// and theoreticalIndex = parseNumber(processorCountText) x singleThreadIndex
// rounded to nearest, ties to even; all in 80-bit extended arithmetic, and
// -2147483648 for anything that does not fit a signed 32-bit integer.
void computeIndexes(double T2, AppState& state);

// The numeric value at the start of a text (see numeric.cpp for the grammar).
double parseNumber(const Text& text);

// Decimal digits, "-" in front of a negative value.
Text formatInt(std::int32_t value);

// The value of an environment variable, names compared without regard to
// case; "" when there is none.
Text envValue(const Text& name);
