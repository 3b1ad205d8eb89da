#pragma once

// The system's source of random bits, for result ids.

#include <optional>

#include "results/result_document.h"

// 128 bits from the operating system's random source: getrandom() on
// Linux, rand_s() (RtlGenRandom) on Windows. Empty when it fails.
std::optional<ResultIdBits> systemRandomBits();

// Seconds since 1970-01-01 UTC by the system's wall clock.
std::int64_t systemUtcSeconds();
