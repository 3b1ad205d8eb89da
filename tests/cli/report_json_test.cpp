#include "cli/report_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/cli/sessions.h"

namespace {

using nlohmann::json;

// The session's document as the program writes it.
json written(const Session& session) {
  const ResultIdentity identity{std::string(32, 'a'), "2026-12-13T12:45:40Z", thisBuild("GCC 12.2.0"), std::nullopt,
                                std::nullopt};
  return json::parse(resultText(resultDocument(session, identity)));
}

// A session of one run of index 100, on a machine described by the caller.
Session sessionOn(const Machine& machine, const std::string& processorCountText) {
  Session session = sessions::of({sessions::run()});
  session.machine = machine;
  session.processorCountText = processorCountText;
  return session;
}

// Whatever bytes the system hands over come out as valid JSON, each byte
// that is not UTF-8 as U+FFFD; text that is UTF-8 stays as it is.
TEST(RenderJson, AnyByteStringComesOutAsValidJson) {
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    std::string given;
    std::string written;
  } cases[] = {
      {"a lone byte", "\xff", replacement},
      {"a cut sequence", "Example \xc3", "Example " + replacement},
      {"a surrogate's encoding", "\xed\xa0\x80x", replacement + replacement + replacement + "x"},
      {"UTF-8", "Caf\xc3\xa9 \xe2\x84\xa2", "Caf\xc3\xa9 \xe2\x84\xa2"},
  };
  for (const auto& c : cases) {
    const Machine machine{c.given, c.given, "GCC 12.2.0", 2};
    json report;
    ASSERT_NO_THROW(report = written(sessionOn(machine, c.given))) << c.what;
    EXPECT_EQ(report.at("machine").at("processor_model"), c.written) << c.what;
    EXPECT_EQ(report.at("machine").at("operating_system"), c.written) << c.what;
    EXPECT_EQ(report.at("machine").at("number_of_processors"), c.written) << c.what;
  }
}

// Each run binds its threads anew, and may fail to: the report says so of
// every run.
TEST(RenderJson, PinningIsReportedPerRun) {
  const json report = written(sessions::of({sessions::run(2, true), sessions::run(2, false), sessions::run(2, true)}, 2));
  const json& runs = report.at("runs");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].at("pinned"), true);
  EXPECT_EQ(runs[1].at("pinned"), false);
  EXPECT_EQ(runs[2].at("pinned"), true);
  EXPECT_EQ(report.at("threads").at("pinned"), false) << "pinned in every run";
  EXPECT_EQ(report.at("threads").at("pinned_runs"), 2);
}

}  // namespace
