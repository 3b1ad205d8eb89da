// The scoring's precision on the threads of Windows that start at the 53-bit
// significand: one made by CreateThread, and the Win32 host's program thread,
// the one that scores in the program.
#include <windows.h>

#include <gtest/gtest.h>

#include "screen/win32/win32_host.h"
#include "tests/x87_precision.h"

namespace {

DWORD WINAPI scoreOnThisThread(void* seen) {
  *static_cast<x87::DoublePrecisionScoring*>(seen) = x87::scoreAtDoublePrecision();
  return 0;
}

TEST(ExtendedPrecision, ScoringHoldsItOnACreateThreadThread) {
  x87::DoublePrecisionScoring seen;
  const HANDLE thread = CreateThread(nullptr, 0, scoreOnThisThread, &seen, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  x87::expectExtendedScoring(seen);
}

TEST(ExtendedPrecision, ScoringHoldsItOnTheHostsProgramThread) {
  x87::DoublePrecisionScoring seen;
  Win32Host host;
  EXPECT_EQ(host.run([&] { seen = x87::scoreAtDoublePrecision(); }), 0);
  x87::expectExtendedScoring(seen);
}

}  // namespace
