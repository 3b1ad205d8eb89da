#pragma once

// Whether a document is a result this program can trust: its shape against
// the published JSON Schema (results/schema/result.schema.json, built into
// the program), then its figures against its own runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "results/result_document.h"
#include "results/status.h"

// The schema's text, as published.
std::string_view resultSchemaText();

// The document against the schema; a failure names the first place that
// does not fit ("/runs/0/index: ...").
Status checkSchema(const ResultJson& document);

// The figures follow from the runs, as this program computes them: each
// run counted 1,000,000 primes; its index is floor(500 / T2) (of every
// thread, and of the single-thread kernel, too), and with threads the
// multithread index floor(500 x N / T) of its N threads; the theoretical
// index without threads is the one Number_of_Processors gives; the
// summary's minimum, maximum, median and index are those of the runs'
// indexes; a "threads" member counts the threads the settings name.
// Relies on checkSchema having passed. A failure names the first figure that
// does not follow ("run 2: index 99 is not floor(500 / 5.0) = 100").
Status checkConsistency(const ResultJson& document);

// The ranking follows from the runs: its ranked index is the floor of the
// median of the runs' single-thread indexes (each run's own index without
// threads); row 0 is this machine with that score, rows 1 to 19 the
// reference processors of the built-in score table in the chart's order
// (chartOrder), each label without its padding and colon; the rank is
// rankOf's. Relies on checkSchema having passed. A failure names the first
// part that does not follow ("ranking: rank 3 is not 2").
Status checkRanking(const ResultJson& document);

// checkSchema, then checkConsistency, then checkRanking: a document that
// passes is one this program could have written.
Status checkResult(const ResultJson& document);

// The 20 rows of a result's ranking for a ranked index, as checkRanking
// expects them: [{label, score, this_machine}, ...].
ResultJson rankingRowsFor(std::int32_t rankedIndex);

// Which check a document failed.
enum class ResultFaultKind { schema, consistency, ranking };

// Where a document first fails a check: the check, the JSON pointer (RFC
// 6901) of the member at fault ("/runs/1/index"; "" for the document as a
// whole; for a missing member, the place it belongs) and the check's failure
// line.
struct ResultFault {
  ResultFaultKind kind = ResultFaultKind::schema;
  std::string field;
  std::string message;
};

// The first fault that checkSchema, checkConsistency and checkRanking find,
// in that order, with its place; empty when the document passes all three.
std::optional<ResultFault> findResultFault(const ResultJson& document);
