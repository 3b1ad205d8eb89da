/*
 * Tests checkResult on documents built by documents::result, which are consistent by the program's
 * own scoring. Whole results must pass. Each breaking case changes one thing and expects the
 * message to name it by JSON path, run or ranking row. A last test checks that a threaded run's
 * index must follow from its threads' indexes and times.
 */
#include "results/validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/results/documents.h"

namespace {

TEST(Validation, AWholeResultPasses) {
  // Both a single run and four runs of different times must pass.
  for (const auto& seconds : {std::vector<double>{1.0}, std::vector<double>{4.9, 5.0, 5.1, 5.3}}) {
    const Status status = checkResult(documents::result(seconds));
    EXPECT_TRUE(status.ok()) << status.message();
  }
}

// Each break names the first thing wrong.
TEST(Validation, TheFirstThingWrongIsNamed) {
  const struct {
    const char* what;
    std::function<void(ResultJson&)> breakIt;
    std::string message;
  } cases[] = {
      {"a foreign document", [](ResultJson& d) { d = {{"name", "other benchmark"}, {"score", 12}}; }, "not a result: "},
      {"no id", [](ResultJson& d) { d.erase("result_id"); }, "not a result: "},
      {"an id that is a path", [](ResultJson& d) { d["result_id"] = "../../../../etc/passwd"; }, "not a result: /result_id"},
      {"a newer schema", [](ResultJson& d) { d["schema_version"] = 99; }, "not a result: /schema_version"},
      {"an unknown extended format", [](ResultJson& d) { d["program"]["build"]["extended_format"] = "double"; },
       "not a result: /program/build/extended_format"},
      {"a run of no time", [](ResultJson& d) { d["runs"][1]["seconds"] = 0; }, "not a result: /runs/1/seconds"},
      {"a bad tag", [](ResultJson& d) { d["tag"] = "../x"; }, "not a result: /tag"},
      {"an index that does not follow", [](ResultJson& d) { d["runs"][1]["index"] = 99; },
       "run 2: index 99 is not floor(500 / 5) = 100"},
      {"a wrong prime count", [](ResultJson& d) { d["runs"][0]["primes"] = 999'999; }, "run 1: 999999 primes, not 1000000"},
      {"a theoretical index off", [](ResultJson& d) { d["runs"][0]["theoretical_index"] = 1; },
       "run 1: theoretical index 1 is not Number_of_Processors x index = 204"},
      {"a median off", [](ResultJson& d) { d["summary"]["median"] = 101; }, "summary: median 101 is not the runs' 99"},
      {"an index off", [](ResultJson& d) { d["summary"]["index"] = 100; }, "summary: index 100 is not the runs' 99"},
      {"runs out of order", [](ResultJson& d) { d["runs"][0]["run"] = 2; }, "run 1: numbered 2"},
      {"threads missing", [](ResultJson& d) { d["settings"]["threads"] = 2; }, "run 1: 0 threads, settings say 2"},
      {"a forged rank", [](ResultJson& d) { d["ranking"]["rank"] = 1; }, "ranking: rank 1 is not "},
      {"a reference score changed", [](ResultJson& d) { d["ranking"]["rows"][5]["score"] = 1; }, "ranking row 5: score is not "},
  };
  // Only the start of each message is compared, so "not a result: " accepts any path after it. The
  // four runs score floor(500 / 4.9) = 102, 100, 98 and 94. Their median is (98 + 100) / 2 = 99,
  // and run 1's theoretical index is 2 × 102 = 204.
  for (const auto& c : cases) {
    ResultJson document = documents::result({4.9, 5.0, 5.1, 5.3});
    c.breakIt(document);
    const Status status = checkResult(document);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_EQ(status.message().substr(0, c.message.size()), c.message) << c.what << ": " << status.message();
  }
}

// The multithread index of a run follows from its threads and its time.
TEST(Validation, ThreadedRunsFollowFromTheirThreads) {
  ResultJson document = documents::result({5.0});
  ResultJson& run = document["runs"][0];
  run["single_thread"] = {{"seconds", 5.0}, {"index", 100}};
  run["efficiency"] = 1.0;
  run["pinned"] = true;
  // Two threads of 5.0 s each score 100, so the run's index is floor(500 × 2 / 5) = 200, and
  // settings must say 2 threads.
  run["threads"] = ResultJson::array({{{"seconds", 5.0}, {"index", 100}}, {{"seconds", 5.0}, {"index", 100}}});
  run["index"] = 200;
  document["settings"]["threads"] = 2;
  // With one run, the median, minimum, maximum and index of the summary all equal that run's 200.
  document["summary"]["index"] = document["summary"]["median"] = document["summary"]["minimum"] =
      document["summary"]["maximum"] = 200;
  EXPECT_TRUE(checkResult(document).ok()) << checkResult(document).message();
  // A thread's own index must also follow from its time, so 101 for 5.0 s fails.
  run["threads"][1]["index"] = 101;
  EXPECT_EQ(checkResult(document).message(), "run 1 thread 2: index 101 is not floor(500 / 5) = 100");
  run["threads"][1]["index"] = 100;
  run["index"] = 201;
  EXPECT_EQ(checkResult(document).message(), "run 1: index 201 is not floor(500 x 2 / 5) = 200");
}

}  // namespace
