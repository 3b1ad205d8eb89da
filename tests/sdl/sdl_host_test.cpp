#include "screen/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "screen/screen.h"

namespace {

namespace fs = std::filesystem;

// SDL's disk audio driver writes what the device plays to a file: here
// signed 16-bit mono samples at 48000 a second, as the host opens it.
constexpr int kSampleRate = 48000;

fs::path scratchFile(const char* name) {
  return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

std::vector<std::int16_t> readSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

// The samples from the first to the last that is not silent; `first` is the
// number of samples when all are silent.
struct Sounding {
  std::size_t first, last;
  double seconds() const { return static_cast<double>(last - first + 1) / kSampleRate; }
};

Sounding soundingPart(const std::vector<std::int16_t>& samples) {
  Sounding part{samples.size(), 0};
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) {
      part.first = std::min(part.first, i);
      part.last = i;
    }
  return part;
}

TEST(SdlHostTone, SoundsAThousandHertzForAQuarterSecondAndReturnsWhenItHasEnded) {
  const fs::path file = scratchFile("vorlandine-tone");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SdlHost host("vorlandine");
  host.tone(1000, 250);
  // Read before the host shuts SDL down: all of the tone must be out by now.
  const auto samples = readSamples(file);
  fs::remove(file);

  const Sounding sounding = soundingPart(samples);
  ASSERT_LT(sounding.first, samples.size()) << "no sound was written";
  EXPECT_NEAR(sounding.seconds(), 0.250, 0.001);

  // The frequency from the whole periods between the first and the last
  // upward zero crossing.
  std::vector<std::size_t> rises;
  for (std::size_t i = sounding.first + 1; i <= sounding.last; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) rises.push_back(i);
  ASSERT_GE(rises.size(), 2u);
  const double hertz =
      static_cast<double>(rises.size() - 1) * kSampleRate / static_cast<double>(rises.back() - rises.front());
  EXPECT_NEAR(hertz, 1000.0, 2.0);
}

TEST(SdlHostTone, WithoutASoundDeviceWaitsTheToneInSilence) {
  struct Case {
    const char* driver;
    const char* file;
  };
  const Case cases[] = {
      {"no-such-driver", ""},                             // no sound system at all
      {"disk", "/nonexistent-folder/vorlandine-tone.raw"},  // a device that cannot be opened
  };
  for (const Case& c : cases) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", c.file, 1);
    SdlHost host("vorlandine");
    for (int tone = 0; tone < 2; ++tone) {
      const auto start = std::chrono::steady_clock::now();
      host.tone(1000, 250);
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << c.driver;
    }
  }
}

// The first tone finds no sound device; by the second one a device can be
// opened, through the same sound driver or through another.
TEST(SdlHostTone, AToneAfterOneWithoutADeviceTriesTheDeviceAgain) {
  struct Case {
    const char* what;
    const char* failingDriver;
    const char* failingFile;
  };
  const Case cases[] = {
      {"a device that could not be opened", "disk", "/nonexistent-folder/vorlandine-tone.raw"},
      {"a sound system that could not start", "no-such-driver", ""},
  };
  for (const Case& c : cases) {
    const fs::path file = scratchFile("vorlandine-tone");
    setenv("SDL_AUDIODRIVER", c.failingDriver, 1);
    setenv("SDL_DISKAUDIOFILE", c.failingFile, 1);
    SdlHost host("vorlandine");
    host.tone(1000, 250);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    host.tone(1000, 250);
    const auto samples = readSamples(file);
    fs::remove(file);

    const Sounding sounding = soundingPart(samples);
    ASSERT_LT(sounding.first, samples.size()) << c.what << ": the second tone was not heard";
    EXPECT_NEAR(sounding.seconds(), 0.250, 0.001) << c.what;
  }
}

// ALSA, asked for a device of a type it does not have, complains with a line
// on stderr at every try.
TEST(SdlHostTone, ASoundSystemsComplaintIsShownOnceNotAtEveryTone) {
  const fs::path config = scratchFile("vorlandine-asound.conf");
  std::ofstream(config) << "pcm.!default { type vorlandine_none }\n";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  SdlHost host("vorlandine");
  testing::internal::CaptureStderr();
  host.tone(1000, 250);
  const std::string first = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  host.tone(1000, 250);
  host.tone(1000, 250);
  const std::string later = testing::internal::GetCapturedStderr();
  unsetenv("ALSA_CONFIG_PATH");
  fs::remove(config);

  ASSERT_NE(first, "") << "ALSA no longer complains here: the test needs another complaint";
  EXPECT_EQ(later, "");
}

TEST(SdlHostWindow, WithoutADisplayOpenWindowGivesTheReason) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  SdlHost host("/usr/games/vorlandine.exe");
  SharedFrame frame;
  KeyQueue keys;
  std::string reason;
  EXPECT_FALSE(host.openWindow(1024, 600, frame, keys, reason));
  EXPECT_EQ(reason.rfind("no display found", 0), 0u) << reason;
}

// Each of these would open a window without any display: one that no one
// sees, or one that takes over the console's whole screen.
TEST(SdlHostWindow, ADriverWithoutADesktopWindowIsNotUsedEvenWhenAskedFor) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  struct Case {
    const char* drivers;
    const char* reasonStart;
  };
  const Case cases[] = {
      {"dummy", "SDL_VIDEODRIVER names no driver for a window on a desktop"},
      {"offscreen", "SDL_VIDEODRIVER names no driver for a window on a desktop"},
      {"evdev", "SDL_VIDEODRIVER names no driver for a window on a desktop"},
      {"KMSDRM", "SDL_VIDEODRIVER names no driver for a window on a desktop"},
      {"kmsdrm,dummy", "SDL_VIDEODRIVER names no driver for a window on a desktop"},
      // The desktop driver among them is still tried.
      {"x11,dummy", "no display found"},
  };
  for (const Case& c : cases) {
    setenv("SDL_VIDEODRIVER", c.drivers, 1);
    SdlHost host("vorlandine");
    SharedFrame frame;
    KeyQueue keys;
    std::string reason;
    EXPECT_FALSE(host.openWindow(1024, 600, frame, keys, reason)) << c.drivers;
    EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << c.drivers << ": " << reason;
  }
  unsetenv("SDL_VIDEODRIVER");
}

// run() serves the window until the program ends the process: through
// exitProcess, by returning (code 0) or by failing (code 1, with a message).
TEST(SdlHostRun, TheProgramThreadDecidesTheExitCode) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EXIT(
      {
        SdlHost host("vorlandine");
        host.run([&] { host.exitProcess(3); });
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        SdlHost host("vorlandine");
        Screen screen(host);
        host.run([&] { screen.openScreen(1024, 600, 16); });
      },
      testing::ExitedWithCode(1), "^vorlandine: cannot open the window: no display found");
  EXPECT_EXIT(
      {
        SdlHost host("vorlandine");
        std::exit(host.run([] { throw std::runtime_error("out of memory"); }));
      },
      testing::ExitedWithCode(1), "^vorlandine: out of memory\n$");
  SdlHost host("vorlandine");
  EXPECT_EQ(host.run([] {}), 0);
}

}  // namespace
