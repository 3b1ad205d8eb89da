#pragma once

// The measurement's numbers, free of any window: the seconds clock, the
// indexes from a run's time, and the text operations the score depends on.
// The window program and the command-line program share them.

#include <cstdint>
#include <string>

#include "app/counter.h"

// Seconds from the high-resolution counter as a double. At the first call it
// asks for the counter's frequency and keeps 1 / frequency; where there is
// no counter, it uses the 32-bit millisecond tick count x 0.001.
class SecondsClock {
 public:
  explicit SecondsClock(Counter& counter) : counter_(counter) {}
  double clockSeconds();

 private:
  Counter& counter_;
  bool calibrated_ = false;
  bool haveCounter_ = false;
  double factor_ = 0.0;
};

// The two indexes of a run.
struct Indexes {
  std::int32_t singleThread = 0;
  std::int32_t theoretical = 0;
};

// singleThread = floor((1 / T2) x 500) and theoretical =
// parseNumber(processorCountText) x singleThread rounded to nearest, ties to
// even; all in 80-bit extended arithmetic whatever precision the calling
// thread rounds to, and -2147483648 for anything that does not fit a signed
// 32-bit integer.
Indexes scoreIndexes(double T2, const std::string& processorCountText);

// floor(500 x threadCount / T), the index of threadCount kernels that ran
// at once for T seconds, in 80-bit extended arithmetic whatever precision
// the calling thread rounds to; -2147483648 when that does not fit a signed
// 32-bit integer (T = 0 included).
std::int32_t multithreadIndex(int threadCount, double T);

// processors x singleThreadIndex rounded to nearest, ties to even, in 80-bit
// extended arithmetic; -2147483648 when that does not fit a signed 32-bit
// integer. The theoretical index of scoreIndexes, with the processor count
// already a number.
std::int32_t theoreticalIndex(std::int32_t singleThreadIndex, double processors);

// The numeric value at the start of a text (see scoring.cpp for the grammar).
double parseNumber(const std::string& text);

// Decimal digits, "-" in front of a negative value.
std::string formatInt(std::int32_t value);

// The value of an environment variable, names compared without regard to
// case; "" when there is none.
std::string envValue(const std::string& name);
