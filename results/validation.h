#pragma once

// Whether a document is a result this program can trust: its shape against
// the published JSON Schema (results/schema/result.schema.json, built into
// the program), then its figures against its own runs.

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
// summary's minimum, maximum, median and index are those of the runs' indexes.
// Relies on checkSchema having passed. A failure names the first figure that
// does not follow ("run 2: index 99 is not floor(500 / 5.0) = 100").
Status checkConsistency(const ResultJson& document);

// checkSchema, then checkConsistency.
Status checkResult(const ResultJson& document);
