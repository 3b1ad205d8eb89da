// The start-up publication of the processor count, which only the Linux
// build has: Windows publishes the count itself.
#include "app/processor_count.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "app/numeric.h"
#include "tests/environment_guard.h"

namespace {

// With the guard saving the variable, publishing sets it to the decimal hardware_concurrency
// count.
TEST(ProcessorCountVariable, IsPublishedOnlyWhereThereIsNone) {
  const test_environment::EnvironmentGuard variable("NUMBER_OF_PROCESSORS");
  publishProcessorCount();
  const char* published = std::getenv("NUMBER_OF_PROCESSORS");
  ASSERT_NE(published, nullptr);
  EXPECT_EQ(std::string(published), std::to_string(std::thread::hardware_concurrency()));
}

// Set under a differently cased name, the variable is still found by envValue, and publishing adds
// no upper-case copy. This holds for an empty value and for one that is not a number.
TEST(ProcessorCountVariable, OneTheUserSetIsLeftAloneEvenEmpty) {
  const test_environment::EnvironmentGuard variable("NUMBER_OF_PROCESSORS");
  for (const char* value : {"", "3", "many"}) {
    test_environment::setVariable("Number_of_Processors", value);
    publishProcessorCount();
    EXPECT_EQ(std::getenv("NUMBER_OF_PROCESSORS"), nullptr) << value;
    EXPECT_EQ(envValue("Number_of_Processors"), value);
  }
}

}  // namespace
