#include "cli/report_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "cli/session.h"

namespace {

using nlohmann::json;

// A session of one run of index 100, on a machine described by the caller.
Session sessionOn(const Machine& machine, const std::string& processorCountText) {
  Session session;
  session.machine = machine;
  session.processorCountText = processorCountText;
  RunRecord run;
  run.single.T2 = 5.0;
  run.single.index = 100;
  run.single.primes = 1'000'000;
  session.runs.push_back(run);
  summarizeSession(session);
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
    ASSERT_NO_THROW(report = json::parse(renderJson(sessionOn(machine, c.given)))) << c.what;
    EXPECT_EQ(report.at("machine").at("processor_model"), c.written) << c.what;
    EXPECT_EQ(report.at("machine").at("operating_system"), c.written) << c.what;
    EXPECT_EQ(report.at("machine").at("number_of_processors"), c.written) << c.what;
  }
}

}  // namespace
