#pragma once

// The whole command-line program but its start-up: the process's main()
// calls it with the real kernel and the real streams; tests call it with a
// stand-in kernel and string streams.

#include "cli/measurement.h"
#include "cli/platform.h"

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWrongWork = 3;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, set by the process's own handler

// Parses the arguments, reads Number_of_Processors once, makes the warm-up
// kernels and the runs the options ask for with `kernel` on the platform's
// clock and processors, reads the diagnostics probe before the first
// kernel, after each run and after the last, and writes the report to
// platform.out in one piece at the end, so that an interrupted program
// leaves nothing half-written. Help and the version go to `out` (exit 0).
// When `out` does not take the whole report after its flush (a full disk, a
// closed pipe): one line on `err`, exit 1. A bad command line: one line on
// `err`, nothing on `out`, exit 2. A kernel whose work was wrong: one line on
// `err`, nothing on `out`, exit 3; in a sustained session (--duration) the
// runs go on instead, and at the end a line on `err` for each kernel that
// was wrong, the report of the right runs, exit 3. A sustained session sets
// platform.interrupt.deferred while its runs go on and ends after the run in
// which interrupt.requested was set, with the report marked as interrupted,
// exit 130 (3 if a kernel was wrong). The progress line goes to `err` when
// terminal.stderrIsTerminal and --quiet is not given.
int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform);
