#include "cli/report_json.h"

#include <nlohmann/json.hpp>

namespace {

// Keys in the order a reader meets them.
using json = ResultJson;

json threadResults(const Measurement& measurement) {
  json threads = json::array();
  for (const ThreadResult& thread : measurement.threads) threads.push_back({{"seconds", thread.T2}, {"index", thread.index}});
  return threads;
}

json runObject(const RunRecord& record, std::size_t number, double modifiedZScore) {
  json run = {{"run", number},
              {"seconds", record.seconds()},
              {"index", record.index()},
              {"primes", record.single.primes},
              {"theoretical_index", record.theoretical},
              {"modified_z_score", modifiedZScore},
              {"outlier", isOutlier(modifiedZScore)}};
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
          {"outliers", s.outliers}};
}

json rankingObject(const Session& session) {
  json rows = json::array();
  for (const RankingRow& row : session.ranking) {
    rows.push_back({{"label", plainLabel(row.label)}, {"score", row.score}, {"this_machine", row.thisMachine}});
  }
  return {{"index", session.rankedIndex}, {"rank", session.rank}, {"rows", rows}};
}

}  // namespace

ResultJson resultDocument(const Session& session, const ResultIdentity& identity) {
  json runs = json::array();
  for (std::size_t run = 0; run < session.runs.size(); ++run) {
    runs.push_back(runObject(session.runs[run], run + 1, session.summary.modifiedZScores[run]));
  }
  json report = {
      {"program", {{"name", "vorlandine-cli"}, {"version", VORLANDINE_VERSION}}},
      {"machine",
       {{"processor_model", session.machine.processorModel},
        {"online_processors", session.machine.onlineProcessors},
        {"usable_processors", session.usableProcessors},
        {"operating_system", session.machine.operatingSystem},
        {"compiler", session.machine.compiler},
        {"number_of_processors", session.processorCountText}}},
      {"settings",
       {{"runs", session.options.runs},
        {"threads", session.threadCount > 0 ? json(session.threadCount) : json(nullptr)}}},
      {"runs", runs},
      {"summary", summaryObject(session)},
      {"ranking", rankingObject(session)},
  };
  if (session.threadCount > 0) {
    const int pinnedRuns = pinnedRunCount(session);
    report["threads"] = {{"count", session.threadCount},
                         {"pinned", pinnedRuns == static_cast<int>(session.runs.size())},
                         {"pinned_runs", pinnedRuns},
                         {"efficiency", scalingEfficiency(session.index, session.theoretical)}};
  }
  return makeResult(report, identity);
}
