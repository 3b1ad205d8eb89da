#pragma once

// The session as CSV: a header line and one line per run, for a
// spreadsheet. Without threads the columns are
//   run,seconds,index,theoretical_index,primes
// and with threads
//   run,seconds,index,theoretical_index,primes,single_thread_seconds,
//   single_thread_index,efficiency,threads,pinned
// Seconds are the run's reported time, with threads from the common start
// to the end of the last thread.

#include <string>

#include "cli/session.h"

// The header and the lines, each ending in a line feed.
std::string renderCsv(const Session& session);
