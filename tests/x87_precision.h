#pragma once

// The scoring on a thread whose x87 unit rounds to the 53-bit significand,
// as every thread made by CreateThread starts on Windows x64. The scoring
// holds the 64-bit significand itself, so its indexes must not change; run
// scoreAtDoublePrecision on the thread in question and check what it saw on
// the test's own thread. x86 only.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/numeric.h"
#include "app/state.h"

namespace x87 {

// Every exception masked, round to nearest, the 53-bit significand.
inline constexpr std::uint16_t kDoublePrecision = 0x27F;

// The calling thread's x87 control word, read and set.
inline std::uint16_t controlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void setControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// Times whose index the 53-bit significand gets wrong, with their indexes.
struct PrecisionCase {
  double T2;
  std::int32_t index;
};
inline constexpr std::array<PrecisionCase, 3> kPrecisionCases{{{0.8, 624}, {7.8125, 63}, {15.625, 31}}};

// What the calling thread saw.
struct DoublePrecisionScoring {
  std::uint16_t wordBefore = 0;  // the control word as set, read back
  // floor((1 / 0.8L) x 500) at that word, outside the scoring: 625 shows
  // that the thread really rounds to 53 bits.
  std::int32_t unheldIndex = 0;
  std::array<std::int32_t, kPrecisionCases.size()> indexes{};  // computeIndexes's, case by case
  std::uint16_t wordAfter = 0;
};

// Sets the calling thread's control word to kDoublePrecision and scores
// kPrecisionCases there; the word stays as the scoring leaves it.
inline DoublePrecisionScoring scoreAtDoublePrecision() {
  DoublePrecisionScoring seen;
  setControlWord(kDoublePrecision);
  seen.wordBefore = controlWord();
  volatile double T2 = 0.8;  // read at run time, so that nothing is folded at the compiler's precision
  seen.unheldIndex = static_cast<std::int32_t>(std::floor(1.0L / static_cast<long double>(T2) * 500.0L));
  for (std::size_t i = 0; i < kPrecisionCases.size(); ++i) {
    AppState state;
    computeIndexes(kPrecisionCases[i].T2, state);
    seen.indexes[i] = state.singleThreadIndex;
  }
  seen.wordAfter = controlWord();
  return seen;
}

// Fails the test unless the thread was at the 53-bit significand, every
// case scored its 64-bit index there, and the thread was left as it was.
inline void expectExtendedScoring(const DoublePrecisionScoring& seen) {
  EXPECT_EQ(seen.wordBefore, kDoublePrecision) << "the thread's control word could not be set";
  EXPECT_EQ(seen.unheldIndex, 625) << "the thread does not round to 53 bits, so the case shows nothing";
  for (std::size_t i = 0; i < kPrecisionCases.size(); ++i)
    EXPECT_EQ(seen.indexes[i], kPrecisionCases[i].index) << "T2 = " << kPrecisionCases[i].T2;
  EXPECT_EQ(seen.wordAfter, kDoublePrecision) << "the scoring did not put the thread's precision back";
}

}  // namespace x87
