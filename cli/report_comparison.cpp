/*
 * Turns two result documents and their Comparison into a few lines for a person or one JSON object
 * for a program. Both forms read the same fixed keys of each document with at(): result_id,
 * created_at, tag, runs, summary.median, plus machine.processor_model for the text. kMethod names
 * the interval method in both, so the text and the JSON describe it in the same words.
 */
#include "cli/report_comparison.h"

#include <iomanip>
#include <sstream>

#include "cli/saved_session.h"

namespace {

constexpr const char* kMethod =
    "Hodges-Lehmann estimate of the runs' speed ratio with its exact Mann-Whitney (distribution-free) interval";

std::string fixed(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

// "3f9a2c1b, 2026-12-13 12:40 UTC, tag before: median 346.0 of 6 runs"
std::string resultLine(const ResultJson& document) {
  std::string created = document.at("created_at").get<std::string>();
  // Assumes an ISO 8601 timestamp. The first ten characters are the date and the five from
  // position 11 are hours and minutes; the seconds and zone suffix are dropped and " UTC" is
  // written instead.
  created = created.substr(0, 10) + " " + created.substr(11, 5) + " UTC";
  const ResultJson& tag = document.at("tag");
  const std::size_t runs = document.at("runs").size();
  return shortId(document.at("result_id").get<std::string>()) + ", " + created +
         (tag.is_string() ? ", tag " + tag.get<std::string>() : "") + ": median " +
         fixed(document.at("summary").at("median").get<double>(), 1) + " of " + std::to_string(runs) +
         (runs == 1 ? " run" : " runs") + " on " + printable(document.at("machine").at("processor_model").get<std::string>());
}

// Reduces a document to what a comparison needs: "runs" becomes the count of runs, not the runs
// themselves.
ResultJson resultSummary(const ResultJson& document) {
  return {{"result_id", document.at("result_id")},
          {"created_at", document.at("created_at")},
          {"tag", document.at("tag")},
          {"runs", document.at("runs").size()},
          {"median", document.at("summary").at("median")}};
}

}  // namespace

std::string renderComparisonText(const ResultJson& a, const ResultJson& b, const Comparison& comparison) {
  std::ostringstream out;
  out << "A: " << resultLine(a) << '\n';
  out << "B: " << resultLine(b) << '\n';
  out << "B / A medians: " << fixed(comparison.medianRatioPercent, 1) << " %\n";
  out << comparison.verdict << '\n';
  if (comparison.speedPercent) {
    // Coverage is a fraction, so 0.953 is written "95.3".
    out << "(" << kMethod << ", confidence " << fixed(100 * comparison.speedPercent->coverage, 1) << " %)\n";
  }
  for (const std::string& warning : comparison.warnings) out << "Warning: " << warning << '\n';
  return out.str();
}

std::string renderComparisonJson(const ResultJson& a, const ResultJson& b, const Comparison& comparison) {
  ResultJson speed;
  // Without an interval, speed stays a default JSON value, which the header describes as null.
  if (comparison.speedPercent) {
    const ShiftInterval& s = *comparison.speedPercent;
    speed = {{"estimate", s.estimate}, {"ci95", {s.low, s.high}}, {"coverage", s.coverage}};
  }
  const ResultJson report = {{"a", resultSummary(a)},
                             {"b", resultSummary(b)},
                             {"median_ratio_percent", comparison.medianRatioPercent},
                             {"speed_difference_percent", speed},
                             {"method", kMethod},
                             {"verdict", comparison.verdict},
                             {"warnings", comparison.warnings}};
  // resultText writes the object as the document's text, ending in a line feed per the header.
  return resultText(report);
}
