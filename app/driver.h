#pragma once

#include <functional>

#include "app/prime_kernel.h"
#include "app/state.h"
#include "screen/screen.h"

// The timed work, as the driver calls it: the real runPrimeKernel in the
// program, a stand-in in tests.
using PrimeKernel = std::function<KernelResult(std::vector<std::int32_t>& P)>;

// The intro, played once after start-up: the banner fades in at (30, 25),
// the captions appear with their pauses, the lower one is erased and the
// banner fades out. A key pressed meanwhile stays queued.
void playIntro(Screen& screen, AppState& state);

// The whole program: start-up, intro, run cycle and command loop. Ends only
// through endProgram(0) on Q.
[[noreturn]] void runVorlandine(Screen& screen, AppState& state, const PrimeKernel& kernel);
