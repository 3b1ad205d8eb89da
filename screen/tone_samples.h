#pragma once

#include <cstdint>
#include <vector>

// The beep's sound, the same on every host: 16-bit mono samples at
// kToneRate of a sine of `hertz` lasting `ms` milliseconds, at 30 % of full
// scale.
inline constexpr int kToneRate = 48000;

std::vector<std::int16_t> sineSamples(int hertz, int ms);
