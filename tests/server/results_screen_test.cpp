#include "server/results_screen.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/state.h"
#include "screen/headless_host.h"
#include "server/png_image.h"
#include "tests/environment_guard.h"
#include "tests/expected_picture.h"
#include "tests/phase_one_table.h"

namespace {

// The frame the real window program leaves after its intro and one run
// whose stand-in kernel took `seconds`, with NUMBER_OF_PROCESSORS set to
// `processorCountText`: the program then waits for a command key forever.
struct DriverFrame {
  Frame pixels;
  std::int32_t singleThreadIndex = 0;
};

DriverFrame driverFrame(double seconds, const std::string& processorCountText) {
  test_environment::EnvironmentGuard processors("NUMBER_OF_PROCESSORS", processorCountText);
  HeadlessHost host;
  Screen screen(host);
  AppState state;
  constexpr std::int64_t kStartKeyAtMs = 100'000;
  host.typeKeyAt(kStartKeyAtMs, ' ');
  host.setVirtualLimitMs(2 * kStartKeyAtMs);
  const PrimeKernel standIn = [&](std::vector<std::int32_t>& P) {
    P = phaseOneTable();
    return KernelResult{seconds, 1'000'000};
  };
  try {
    runVorlandine(screen, state, standIn);
  } catch (const VirtualTimeout&) {
  }
  return {screen.frame().snapshot(), state.singleThreadIndex};
}

// Seconds whose index floor(500 / seconds) is `index`, well inside the
// interval of seconds that give it.
double secondsFor(std::int32_t index) { return 500.0 / (index + 0.5); }

// The PNG's pixels cut back to 5-6-5 as the end-to-end tests read
// screenshots: the top 5, 6 and 5 bits of each channel. Empty when libpng
// cannot read the file.
std::vector<std::uint16_t> decodePng(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<std::uint16_t> frame;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    frame.push_back(static_cast<std::uint16_t>((rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3));
  return frame;
}

struct ScreenCase {
  const char* what;
  std::int32_t index;
  std::string processorCountText;
};

const ScreenCase kScreenCases[] = {
    {"a slow machine", 3, "2"},
    {"a common index", 250, "4"},
    {"the last index inside the chart's scale", 619, "16"},
    {"the first index out of scale", 620, "8"},
    {"far out of scale", 4321, "64"},
    {"a text that is no number", 97, "many"},
    {"a text with a number in front", 120, " 12 cores"},
    {"no text at all, index 0", 0, ""},
    {"bytes beyond ASCII", 55, "\xB3\xDB 3"},
};

TEST(ResultsScreen, IsTheFrameTheDriverLeavesAfterOneRun) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.what);
    const DriverFrame expected = driverFrame(secondsFor(c.index), c.processorCountText);
    ASSERT_EQ(expected.singleThreadIndex, c.index);
    const std::vector<std::uint16_t> drawn = drawResultsScreen(c.index, c.processorCountText);
    EXPECT_EQ(frameDifference(expected.pixels, drawn), "");
  }
}

TEST(ResultsScreen, ThePngGivesBackEveryPixel) {
  const std::vector<std::uint16_t> frame = drawResultsScreen(620, "8");
  const StatusOr<std::string> png = encodeFramePng(frame, kResultsScreenWidth, kResultsScreenHeight);
  ASSERT_TRUE(png.ok()) << png.message();
  EXPECT_EQ(png.value().substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(frameDifference(frame, decodePng(png.value())), "");
  // Every 5-6-5 value survives, not only the colours of this picture.
  std::vector<std::uint16_t> everyValue(1024 * 64);
  for (std::size_t i = 0; i < everyValue.size(); ++i) everyValue[i] = static_cast<std::uint16_t>(i);
  const StatusOr<std::string> all = encodeFramePng(everyValue, 1024, 64);
  ASSERT_TRUE(all.ok()) << all.message();
  EXPECT_EQ(decodePng(all.value()), everyValue);
}

TEST(ResultsScreen, AFrameOfTheWrongSizeIsAFailure) {
  const StatusOr<std::string> png = encodeFramePng(std::vector<std::uint16_t>(10), 1024, 600);
  EXPECT_FALSE(png.ok());
  EXPECT_NE(png.message().find("1024 x 600"), std::string::npos);
}

}  // namespace
