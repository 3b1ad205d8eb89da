#pragma once

// The session as one JSON object, schema version 1:
//   schema_version, program {name, version},
//   machine {processor_model, online_processors, operating_system, compiler,
//            number_of_processors (the variable's text, unchanged)},
//   settings {runs, threads (null without --threads)},
//   runs [{run, seconds, index, primes, theoretical_index, and with threads
//          single_thread {seconds, index}, efficiency,
//          threads [{seconds, index}]}],
//   summary {index, theoretical_index, median, mean, minimum, maximum,
//            standard_deviation, coefficient_of_variation_percent, verdict},
//   threads {count, pinned, efficiency} (only with --threads),
//   ranking {index, rank, rows [{label, score, this_machine}]} in chart order.
// Seconds are the run's reported time: with threads, from the common start
// to the end of the last thread.

#include <string>

#include "cli/session.h"

// The object, serialised by nlohmann::json, with a final line feed.
std::string renderJson(const Session& session);
