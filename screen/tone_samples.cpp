/*
 * Fills one sample per tick of kToneRate.
 */
#include "screen/tone_samples.h"

#include <cmath>
#include <numbers>

std::vector<std::int16_t> sineSamples(int hertz, int ms) {
  constexpr double kAmplitude = 0.3 * 32767;
  // 48000 × ms / 1000 samples, so 100 ms gives 4800; zero or negative ms gives none.
  const std::size_t count = ms > 0 ? static_cast<std::size_t>(kToneRate) * static_cast<std::size_t>(ms) / 1000 : 0;
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(
        std::lround(kAmplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / kToneRate)));
  return samples;
}
