#pragma once

// Result documents built by hand, consistent by the program's own scoring:
// a test starts from one and breaks what it needs broken.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ranking.h"
#include "app/score_table.h"
#include "app/scoring.h"
#include "results/result_document.h"
#include "results/validation.h"
#include "tests/temporary_folder.h"

namespace documents {

// The rank the program gives a machine of this index among the reference
// processors of its built-in table.
inline int rankFor(std::int32_t index) {
  ScoreTable table;
  fillScoreTable(table);
  table.scores[0] = index;
  return rankOf(table, index);
}

// A result of single-thread runs of these seconds (in this order), made by
// this build, with Number_of_Processors "2"; its id is `id` repeated to 32
// digits, created at `createdAt`.
inline ResultJson result(const std::vector<double>& seconds, const std::string& id = "a",
                         const std::string& createdAt = "2026-12-13T12:00:00Z") {
  ResultJson runs = ResultJson::array();
  std::vector<std::int32_t> indexes;
  for (std::size_t run = 0; run < seconds.size(); ++run) {
    const Indexes scored = scoreIndexes(seconds[run], "2");
    indexes.push_back(scored.singleThread);
    runs.push_back({{"run", run + 1},
                    {"start_seconds", 5.0 * static_cast<double>(run)},
                    {"seconds", seconds[run]},
                    {"index", scored.singleThread},
                    {"primes", 1'000'000},
                    {"theoretical_index", scored.theoretical}});
  }
  std::sort(indexes.begin(), indexes.end());
  const std::size_t n = indexes.size();
  const double median = n % 2 ? indexes[n / 2] : (indexes[n / 2 - 1] + indexes[n / 2]) / 2.0;
  const auto ranked = static_cast<std::int32_t>(median);
  std::string fullId;
  while (fullId.size() < 32) fullId += id;
  const ResultJson report = {
      {"program", {{"name", "vorlandine-cli"}, {"version", "1.0.0"}}},
      {"machine",
       {{"processor_model", "Example CPU"},
        {"online_processors", 2},
        {"usable_processors", 2},
        {"operating_system", "Example OS"},
        {"compiler", "GCC 12.2.0"},
        {"number_of_processors", "2"}}},
      {"settings", {{"runs", n}, {"duration_seconds", nullptr}, {"warmup", 0}, {"threads", nullptr}}},
      {"runs", runs},
      {"summary",
       {{"index", static_cast<std::int32_t>(median)},
        {"theoretical_index", 0},
        {"median", median},
        {"mean", median},
        {"minimum", indexes.front()},
        {"maximum", indexes.back()},
        {"standard_deviation", 0.0},
        {"coefficient_of_variation_percent", 0.0},
        {"verdict", n == 1 ? "single run" : "stable"},
        {"stopped_by", "all_runs"}}},
      {"work_check", {{"runs_made", n}, {"wrong_runs", 0}, {"faults", ResultJson::array()}}},
      {"diagnostics", nullptr},
      {"warnings", ResultJson::array()},
      {"ranking", {{"index", ranked}, {"rank", rankFor(ranked)}, {"rows", rankingRowsFor(ranked)}}},
  };
  return makeResult(report, {fullId.substr(0, 32), createdAt, thisBuild("GCC 12.2.0"), std::nullopt, std::nullopt});
}

// Writes `text` to folder/name as it is.
inline void writeFile(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << text;
}

}  // namespace documents
