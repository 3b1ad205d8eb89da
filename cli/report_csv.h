#pragma once

// The session as CSV: a header line and one line per run, for a
// spreadsheet. Without threads the columns are
//   run,seconds,index,theoretical_index,primes,modified_z_score,outlier,
//   start_seconds
// and with threads
//   run,seconds,index,theoretical_index,primes,single_thread_seconds,
//   single_thread_index,efficiency,threads,pinned,modified_z_score,outlier,
//   start_seconds
// Seconds are the run's reported time, with threads from the common start
// to the end of the last thread; start_seconds is the run's start from the
// first run's, on the wall clock. With two runs or more a last line starting
// with '#' summarises them:
//   # index=346 median=346 median_ci95=343..349 outliers=0 runs=6 stopped_by=precise
// (median_ci95=none below 6 runs).

#include <string>

#include "cli/session.h"

// The header and the lines, each ending in a line feed.
std::string renderCsv(const Session& session);
