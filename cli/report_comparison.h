#pragma once

// A comparison of two results for a person (text) or a program (JSON).

#include <string>

#include "results/comparison.h"
#include "results/result_document.h"

// The two results named, their medians and the ratio of them, B's speed
// against A's with its interval and how it was found, the verdict and the
// warnings, one line each, ending in a line feed.
std::string renderComparisonText(const ResultJson& a, const ResultJson& b, const Comparison& comparison);

// Every figure of the comparison as one JSON object: a and b {result_id,
// created_at, tag, runs, median}, median_ratio_percent,
// speed_difference_percent {estimate, ci95 [low, high], coverage} (null
// with too few runs), method, verdict, warnings []; with a final line feed.
std::string renderComparisonJson(const ResultJson& a, const ResultJson& b, const Comparison& comparison);
