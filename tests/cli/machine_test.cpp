/*
 * Checks that describeMachine fills each field from the running system, and that the two text
 * readers pick the processor model out of cpuinfo text and the pretty name out of os-release text.
 */
#include "cli/machine.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/measurement.h"

namespace {

TEST(DescribeMachine, FillsEveryFieldFromTheSystem) {
  const Machine machine = describeMachine();
  ASSERT_NE(machine.processorModel, "");
  // The model must be trimmed at both ends; each message names the failure it guards against.
  EXPECT_NE(machine.processorModel.front(), ' ') << "the brand string keeps its padding";
  EXPECT_NE(machine.processorModel.back(), ' ') << "the brand string keeps its padding";
#if defined(_WIN32)
  EXPECT_EQ(machine.operatingSystem.rfind("Windows ", 0), 0u) << machine.operatingSystem;
  EXPECT_NE(machine.compiler.find(" (MinGW-w64)"), std::string::npos) << machine.compiler;
#elif defined(__linux__)
  EXPECT_EQ(machine.operatingSystem.rfind("Linux ", 0), 0u) << machine.operatingSystem;
#endif
  EXPECT_TRUE(machine.compiler.rfind("GCC ", 0) == 0 || machine.compiler.rfind("Clang ", 0) == 0) << machine.compiler;
  // The count must agree with onlineProcessors(), so the machine record and the measurement code
  // see the same number.
  EXPECT_EQ(machine.onlineProcessors, onlineProcessors());
  EXPECT_GE(machine.onlineProcessors, 1);
}

TEST(DescribeMachine, ReadsTheSystemFiles) {
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: ExampleVendor\nmodel name\t: Example CPU 9000 @ 3.00GHz  \nprocessor\t: 1\n"
      "model name\t: Another CPU\n";
  // Only the first "model name" line counts, so the second processor's model is ignored and the
  // trailing spaces are trimmed; a "model" line without "name" does not match and gives an empty
  // string.
  EXPECT_EQ(cpuinfoModelName(cpuinfo), "Example CPU 9000 @ 3.00GHz");
  EXPECT_EQ(cpuinfoModelName("processor\t: 0\nmodel\t\t: 42\n"), "");

  // Double quotes, single quotes and a bare value all give the text without quotes; a missing
  // PRETTY_NAME or empty input gives an empty string.
  const struct {
    const char* osRelease;
    const char* prettyName;
  } cases[] = {
      {"NAME=\"Example OS\"\nPRETTY_NAME=\"Example OS 12 (north)\"\nID=example\n", "Example OS 12 (north)"},
      {"PRETTY_NAME='Example OS 12'\n", "Example OS 12"},
      {"PRETTY_NAME=Example\n", "Example"},
      {"NAME=\"Example OS\"\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(osReleasePrettyName(c.osRelease), c.prettyName) << c.osRelease;
}

}  // namespace
