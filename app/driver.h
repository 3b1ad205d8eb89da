#pragma once

#include <functional>

#include "app/prime_kernel.h"
#include "app/state.h"
#include "screen/screen.h"

// The timed work, as the driver calls it: the real runPrimeKernel in the
// program, a stand-in in tests.
using PrimeKernel = std::function<KernelResult(std::vector<std::int32_t>& P)>;

// The whole program: start-up, intro, run cycle and command loop. Ends only
// through endProgram(0) on Q.
[[noreturn]] void runVorlandine(Screen& screen, AppState& state, const PrimeKernel& kernel);
