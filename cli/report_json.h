#pragma once

// The session as one result document (results/result_document.h), of the
// schema results/schema/result.schema.json, version 3:
//   schema_version, result_id, created_at, tag, note,
//   program {name, version, build {compiler, extended_format, platform}},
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
// start, on the wall clock. Written with resultText, any byte of the
// machine's texts or the note that is not UTF-8 becomes U+FFFD.

#include "cli/session.h"
#include "results/result_document.h"

// The document of the session with its identity.
ResultJson resultDocument(const Session& session, const ResultIdentity& identity);
