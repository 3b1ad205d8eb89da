/*
 * Checks how the text report words thread pinning over several runs: one sentence for a single
 * run, "in all N runs" or "in any run" when every run agrees, and "in K of N runs" when they
 * differ.
 */
#include "cli/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/sessions.h"

namespace {

TEST(RenderText, PinningIsCountedOverTheRuns) {
  const struct {
    std::vector<bool> pinned;
    const char* line;
  } cases[] = {
      {{true}, "Threads pinned to distinct processors\n"},
      {{false}, "Threads not pinned: the system chose their processors\n"},
      {{true, true, true}, "Threads pinned to distinct processors in all 3 runs\n"},
      {{false, false}, "Threads not pinned in any run: the system chose their processors\n"},
      {{true, false, true, true, true}, "Threads pinned to distinct processors in 4 of 5 runs\n"},
      {{false, true, false}, "Threads pinned to distinct processors in 1 of 3 runs\n"},
  };
  for (const auto& c : cases) {
    std::vector<RunRecord> runs;
    for (bool pinned : c.pinned) runs.push_back(sessions::run(2, pinned));
    // The runs have two threads each, and the line is searched for anywhere in the rendered text.
    const std::string text = renderText(sessions::of(runs, 2), Terminal{});
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

}  // namespace
