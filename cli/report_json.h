#pragma once

// The session as one JSON object, schema version 2:
//   schema_version, program {name, version},
//   machine {processor_model, online_processors, usable_processors,
//            operating_system, compiler,
//            number_of_processors (the variable's text, unchanged)},
//   settings {runs (a number, "auto", or null with --duration),
//             duration_seconds (null without), warmup,
//             threads (null without --threads)},
//   runs [{run, start_seconds, seconds, index, primes, theoretical_index,
//          modified_z_score, outlier, and with threads
//          single_thread {seconds, index}, efficiency, pinned,
//          threads [{seconds, index}]}]: the scored runs,
//   summary {index, theoretical_index, median, mean, minimum, maximum,
//            standard_deviation, coefficient_of_variation_percent, verdict,
//            median_ci95 ([low, high] or null), median_ci95_coverage,
//            outliers, stopped_by (stopReasonName)},
//   work_check {runs_made, wrong_runs,
//               faults [{thread, processor, problem, first_at_seconds,
//                        wrong_runs}]},
//   diagnostics (diagnosticsJson, or null), warnings [{code, text}],
//   ranking {index, rank, rows [{label, score, this_machine}]} in chart order,
//   threads {count, pinned (in every run), pinned_runs, efficiency} (only
//           with --threads),
//   sustained {elapsed_seconds, first_minute_median, last_minute_median,
//              throttling_ratio, interrupted} (only with --duration).
// Seconds are the run's reported time: with threads, from the common start
// to the end of the last thread; start_seconds is from the first run's
// start, on the wall clock.

#include <string>

#include "cli/session.h"

// The object, serialised by nlohmann::json with every byte that is not part
// of a UTF-8 character replaced by U+FFFD, with a final line feed.
std::string renderJson(const Session& session);
