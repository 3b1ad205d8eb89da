/*
 * Assembles the session into one result document, key by key. Each helper builds one section from
 * the session: runs, summary, settings, work check, sustained, ranking. resultDocument joins the
 * sections, adds "sustained" and "threads" only when the session has them, and passes the object
 * to makeResult with the identity. Optional figures become JSON null rather than being left out,
 * so the keys stay the same from one document to the next.
 */
#include "cli/report_json.h"

#include <nlohmann/json.hpp>

#include "app/version.h"
#include "cli/diagnostics_json.h"

namespace {

// Keys in the order a reader meets them.
using json = ResultJson;

// Per-thread seconds and index, in the order measurement.threads holds them.
json threadResults(const Measurement& measurement) {
  json threads = json::array();
  for (const ThreadResult& thread : measurement.threads) threads.push_back({{"seconds", thread.T2}, {"index", thread.index}});
  return threads;
}

// The run number is 1-based; modifiedZScore comes from the summary and decides the outlier flag
// here too.
json runObject(const RunRecord& record, std::size_t number, double modifiedZScore) {
  json run = {{"run", number},
              {"start_seconds", record.startSeconds},
              {"seconds", record.seconds()},
              {"index", record.index()},
              {"primes", record.single.primes},
              {"theoretical_index", record.theoretical},
              {"modified_z_score", modifiedZScore},
              {"outlier", isOutlier(modifiedZScore)}};
  // The single-thread and per-thread figures exist only for threaded runs, so unthreaded runs have
  // none of these four keys.
  if (record.threaded) {
    run["single_thread"] = {{"seconds", record.single.T2}, {"index", record.single.index}};
    run["efficiency"] = record.efficiency();
    run["pinned"] = record.threaded->pinned;
    run["threads"] = threadResults(*record.threaded);
  }
  return run;
}

json summaryObject(const Session& session) {
  const Summary& s = session.summary;
  // The median interval and its coverage are both null when the summary has no interval. The
  // verdict is recomputed with judge from the summary.
  return {{"index", session.index},
          {"theoretical_index", session.theoretical},
          {"median", s.median},
          {"mean", s.mean},
          {"minimum", s.minimum},
          {"maximum", s.maximum},
          {"standard_deviation", s.standardDeviation},
          {"coefficient_of_variation_percent", s.coefficientOfVariation},
          {"verdict", verdictName(judge(s))},
          {"median_ci95", s.medianInterval ? json::array({s.medianInterval->low, s.medianInterval->high}) : json()},
          {"median_ci95_coverage", s.medianInterval ? json(s.medianInterval->coverage) : json()},
          {"outliers", s.outliers},
          {"stopped_by", stopReasonName(session.stop)}};
}

json settingsObject(const Session& session) {
  const Options& options = session.options;
  // Fixed gives the run count, Adaptive the string "auto", and any other plan (Sustained) null.
  json runs = options.plan == RunPlan::Fixed ? json(options.runs)
              : options.plan == RunPlan::Adaptive ? json("auto")
                                                  : json(nullptr);
  // Duration is a number only for the Sustained plan. Threads is null when threadCount is 0.
  return {{"runs", runs},
          {"duration_seconds", options.plan == RunPlan::Sustained ? json(options.durationSeconds) : json(nullptr)},
          {"warmup", options.warmup},
          {"threads", session.threadCount > 0 ? json(session.threadCount) : json(nullptr)}};
}

json workCheckObject(const Session& session) {
  json faults = json::array();
  for (const WorkFault& fault : session.faults) {
    // A negative processor number becomes null.
    faults.push_back({{"thread", fault.thread},
                      {"processor", fault.processor >= 0 ? json(fault.processor) : json(nullptr)},
                      {"problem", fault.problem},
                      {"first_at_seconds", fault.firstAtSeconds},
                      {"wrong_runs", fault.wrongRuns}});
  }
  // Wrong runs are those made but not kept. For example, 7 made and 6 scored give 1.
  return {{"runs_made", session.runsMade},
          {"wrong_runs", session.runsMade - static_cast<int>(session.runs.size())},
          {"faults", faults}};
}

json sustainedObject(const IndexOverTime& overTime, const Session& session) {
  return {{"elapsed_seconds", overTime.elapsedSeconds},
          {"first_minute_median", overTime.firstMinuteMedian},
          {"last_minute_median", overTime.lastMinuteMedian},
          {"throttling_ratio", overTime.throttlingRatio},
          {"interrupted", session.stop == StopReason::Interrupted}};
}

json rankingObject(const Session& session) {
  json rows = json::array();
  // Labels lose their padding and colon here; the text report keeps them as the table holds them.
  for (const RankingRow& row : session.ranking) {
    rows.push_back({{"label", plainLabel(row.label)}, {"score", row.score}, {"this_machine", row.thisMachine}});
  }
  return {{"index", session.rankedIndex}, {"rank", session.rank}, {"rows", rows}};
}

}  // namespace

ResultJson resultDocument(const Session& session, const ResultIdentity& identity) {
  json runs = json::array();
  // modifiedZScores is read by the same position as runs, so it must hold one score per scored
  // run.
  for (std::size_t run = 0; run < session.runs.size(); ++run) {
    runs.push_back(runObject(session.runs[run], run + 1, session.summary.modifiedZScores[run]));
  }
  json report = {
      {"program", {{"name", "vorlandine-cli"}, {"version", kVorlandineVersion}}},
      {"machine",
       {{"processor_model", session.machine.processorModel},
        {"online_processors", session.machine.onlineProcessors},
        {"usable_processors", session.usableProcessors},
        {"operating_system", session.machine.operatingSystem},
        {"compiler", session.machine.compiler},
        {"number_of_processors", session.processorCountText}}},
      {"settings", settingsObject(session)},
      {"runs", runs},
      {"summary", summaryObject(session)},
      {"work_check", workCheckObject(session)},
      {"diagnostics", session.diagnostics ? diagnosticsJson(*session.diagnostics) : json(nullptr)},
      {"warnings", warningsJson(session.warnings)},
      {"ranking", rankingObject(session)},
  };
  // "sustained" and "threads" are added after the list, so they follow the fixed sections in the
  // document.
  if (session.overTime) report["sustained"] = sustainedObject(*session.overTime, session);
  if (session.threadCount > 0) {
    const int pinnedRuns = pinnedRunCount(session);
    // "pinned" is true only when every run pinned its threads. With 5 of 6 runs pinned, it is
    // false and pinned_runs is 5.
    report["threads"] = {{"count", session.threadCount},
                         {"pinned", pinnedRuns == static_cast<int>(session.runs.size())},
                         {"pinned_runs", pinnedRuns},
                         {"efficiency", scalingEfficiency(session.index, session.theoretical)}};
  }
  // makeResult joins the report with the identity, which supplies the result_id, created_at, tag
  // and note keys that the header lists.
  return makeResult(report, identity);
}
