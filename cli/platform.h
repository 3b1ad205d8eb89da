#pragma once

// Everything the command-line program takes from the system it runs on,
// passed in as the kernel is: main() builds the real one, tests build one
// with a clock of known times, an environment of their own, a machine and
// processors of their choosing, ids and times of their own, a disk that
// fills up and string streams.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/counter.h"
#include "cli/diagnostics.h"
#include "cli/machine.h"
#include "cli/pinning.h"
#include "cli/terminal.h"
#include "results/atomic_file.h"
#include "results/result_document.h"

// Ctrl+C as the process's signal handler and the program share it. Both
// members are lock-free atomics, so the handler may touch them.
struct Interrupt {
  // Set by the program while it can end cleanly (a sustained run): the
  // handler then only sets `requested`, and ends the process at once on a
  // second Ctrl+C. While it is false, the handler ends the process at once.
  std::atomic<bool> deferred{false};
  // Ctrl+C came while `deferred`; the program looks at it between runs.
  std::atomic<bool> requested{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may touch only lock-free atomics");

struct Platform {
  // The clock every measurement reads, on any thread.
  Counter& counter;
  // The value of an environment variable, its name matched in any case of
  // letters; empty when there is no such variable (a variable set to ""
  // gives "").
  std::function<std::optional<std::string>(const std::string& name)> environment;
  // The machine the reports describe; called once, after the runs.
  std::function<Machine()> describeMachine;
  // The processors the threads may use and the way to bind one.
  Topology topology;
  // Read before the first run, between runs and after the last, never while
  // a run is timed.
  DiagnosticsProbe& diagnostics;
  // Seconds since 1970-01-01 UTC: a result's creation time.
  std::function<std::int64_t()> utcSeconds;
  // 128 bits from the system's random source, for a result's id; empty
  // when the source fails.
  std::function<std::optional<ResultIdBits>()> randomBits;
  // How a result file's bytes reach the disk.
  WriteCall writeFile;
  Terminal terminal;
  std::ostream& out;
  std::ostream& err;
  Interrupt& interrupt;
};
