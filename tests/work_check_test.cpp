/*
 * Checks that workProblem returns an empty string only for a run that counted exactly 1,000,000
 * primes with a table equal to phaseOneTable, and otherwise returns a message naming what is
 * wrong. Each case copies the reference table, applies one change and compares the message.
 */
#include "app/work_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/phase_one_table.h"

namespace {

TEST(WorkCheck, AcceptsOnlyACompleteRun) {
  const std::vector<std::int32_t> right = phaseOneTable();
  // The case messages below quote these two entries as the expected values, so a changed reference
  // table fails here first.
  ASSERT_EQ(right[545], 3931);
  ASSERT_EQ(right[546], 3943);
  const struct {
    const char* what;
    std::int64_t TP;
    std::function<void(std::vector<std::int32_t>&)> change;
    std::string problem;
  } cases[] = {
      {"right", 1'000'000, [](auto&) {}, ""},
      {"one prime short", 999'999, [](auto&) {}, "counted 999999 primes instead of 1000000"},
      {"one prime too many", 1'000'001, [](auto&) {}, "counted 1000001 primes instead of 1000000"},
      {"no table", 1'000'000, [](auto& P) { P.clear(); }, "the prime table has 0 elements instead of 3936"},
      {"a table one short", 1'000'000, [](auto& P) { P.pop_back(); },
       "the prime table has 3935 elements instead of 3936"},
      {"a table that ends wrong", 1'000'000, [](auto& P) { P[546] = 3947; },
       "the prime table has 3947 at P(546) instead of 3943"},
      {"a phase one that stopped early", 1'000'000, [](auto& P) { P[545] = 3943, P[546] = 0; },
       "the prime table has 3943 at P(545) instead of 3931"},
      {"the first prime lost", 1'000'000, [](auto& P) { P[0] = 0; }, "the prime table has 0 at P(0) instead of 2"},
      {"two primes out of order", 1'000'000, [](auto& P) { std::swap(P[100], P[101]); },
       "the prime table has 557 at P(100) instead of 547"},
      {"something after the end", 1'000'000, [](auto& P) { P[3935] = 1; },
       "the prime table has 1 at P(3935) instead of 0"},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> P = right;
    c.change(P);
    // When two entries differ, as in the early-stop case where P(545) and P(546) both change, the
    // message names the lower index.
    EXPECT_EQ(workProblem(c.TP, P), c.problem) << c.what;
  }
}

}  // namespace
