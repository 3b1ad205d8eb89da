#pragma once

// The whole command-line program but its start-up: the process's main()
// calls it with the real kernel and the real streams; tests call it with a
// stand-in kernel and string streams.

#include "cli/measurement.h"
#include "cli/platform.h"
#include "cli/submit.h"

#include <ostream>
#include <string>

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWrongWork = 3;
inline constexpr int kExitResultsFolder = 4;  // the results folder is unknown, or cannot be written or read
// Both of these mean that a result did not reach where it was asked to go:
// a result named is not there to read, or a result was not taken by the
// board it was sent to (it stays saved).
inline constexpr int kExitNoSuchResult = 5;   // a result named is unknown, ambiguous or invalid
inline constexpr int kExitNotSubmitted = 5;   // a result did not reach the board (--submit, submit)
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, set by the process's own handler

// Parses the arguments; a subcommand runs as runResultCommand says. A
// measurement reads Number_of_Processors once, makes the warm-up kernels and
// the runs the options ask for with `kernel` on the platform's clock and
// processors, reads the diagnostics probe before the first kernel, after
// each run and after the last, makes the result (resultDocument, with an id
// from platform.randomBits and the time of platform.utcSeconds), saves it in
// the results folder through platform.writeFile unless --no-save, and writes
// the report to platform.out in one piece at the end, so that an interrupted
// program leaves nothing half-written. The text report then ends with where
// the result was saved; with --compare-to, the result named is found before
// the first run and the comparison follows the report. Help and the version
// go to `out` (exit 0).
// When `out` does not take the whole report after its flush (a full disk, a
// closed pipe): one line on `err`, exit 1. A bad command line: one line on
// `err`, nothing on `out`, exit 2. A kernel whose work was wrong: one line on
// `err`, nothing on `out`, exit 3; in a sustained session (--duration) the
// runs go on instead, and at the end a line on `err` for each kernel that
// was wrong, the report of the right runs, exit 3. A sustained session sets
// platform.interrupt.deferred while its runs go on and ends after the run in
// which interrupt.requested was set, with the report marked as interrupted,
// exit 130 (3 if a kernel was wrong). A result that cannot be saved: the
// whole report, then one line on `err`, exit 4 (when nothing above comes
// first). A --compare-to result that cannot be found: one line on `err`, no
// run, exit 5. The progress line goes to `err` when
// terminal.stderrIsTerminal and --quiet is not given.
// With --submit URL, the board and the token file (--token-file) are
// checked before the first run (a bad URL, a token file that cannot be
// used: one line, exit 2); after the report, and after the result is saved
// (or not, with --no-save), it is sent through `network` as submitMeasured
// says: its line follows the report; a result that did not reach the board:
// one line on `err` naming where the result is kept, exit 5 (when nothing
// above comes first).
int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform, Network& network);

// runCli with the system's network: its HTTP client and its sleep.
int runCli(int argc, const char* const* argv, const Kernel& kernel, Platform& platform);

// Writes the whole of `text` to `out` and flushes it: kExitDone, or, when
// the stream took less (a full disk, a closed pipe), one line on `err` and
// kExitWriteFailed.
int writeReport(const std::string& text, std::ostream& out, std::ostream& err);
