// Windows publishes NUMBER_OF_PROCESSORS itself (Wine too, from the
// machine, over any value it was started with), so its build has no
// publication step of its own: the program reads the system's count.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/numeric.h"

namespace {

TEST(SystemProcessorCount, IsTheMachinesAndFoundInAnyCase) {
  const std::string count = std::to_string(std::thread::hardware_concurrency());
  EXPECT_EQ(envValue("NUMBER_OF_PROCESSORS"), count);
  EXPECT_EQ(envValue("Number_of_Processors"), count);
}

}  // namespace
