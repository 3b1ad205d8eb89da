/*
 * Checks desktopVideoDrivers, which takes the video drivers a build of SDL offers, the user's
 * request and whether a Wayland display answers, and returns the comma-separated drivers worth
 * trying for a window on a desktop. With no request it picks the desktop drivers from the
 * available list. A request is kept in its own order and spelling, but console and invisible
 * drivers are dropped in any letter case, as the KMSDRM and kmsdrm row shows. The result is empty
 * when nothing is left.
 */
#include "screen/sdl/video_drivers.h"

#include <gtest/gtest.h>

namespace {

using Drivers = std::vector<std::string_view>;

// SDL's drivers on Debian's x86-64 build of SDL 2.26, in its order.
const Drivers kDebianDrivers{"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
// Every driver of SDL 2.26 that Linux may have, in its order.
const Drivers kLinuxDrivers{"x11", "wayland", "vivante", "directfb", "KMSDRM", "RPI", "offscreen", "dummy", "evdev"};
// Those that take over the console's screen or draw where no one sees.
const Drivers kNoDesktopDrivers{"vivante", "directfb", "KMSDRM", "RPI", "offscreen", "dummy", "evdev"};

TEST(DesktopVideoDrivers, OnlyTheDriversOfADesktopWindowRemain) {
  struct Case {
    const char* what;
    Drivers available;
    const char* requested;
    // Only the default choice depends on this: wayland is left out of it when unreachable, but a
    // wayland the user names stays, as the row with wayland alone shows.
    bool waylandReachable;
    const char* drivers;
  };
  const Case cases[] = {
      {"Debian's, with Wayland", kDebianDrivers, "", true, "x11,wayland"},
      {"Debian's, without Wayland", kDebianDrivers, "", false, "x11"},
      {"all of Linux's", kLinuxDrivers, "", true, "x11,wayland"},
      {"none for a desktop", kNoDesktopDrivers, "", true, ""},
      {"no drivers at all", {}, "", true, ""},
      {"the user's choice", kDebianDrivers, "x11", true, "x11"},
      {"the user's order", kDebianDrivers, "wayland,x11", true, "wayland,x11"},
      {"the user's Wayland, none found", kDebianDrivers, "wayland", false, "wayland"},
      {"the user's choice in capitals", kDebianDrivers, "X11", true, "X11"},
      {"the user's console drivers dropped", kDebianDrivers, "KMSDRM,x11,kmsdrm,dummy", true, "x11"},
      {"only console drivers chosen", kDebianDrivers, "kmsdrm,directfb,RPI,vivante,evdev", true, ""},
      {"an invisible driver chosen", kDebianDrivers, "offscreen", true, ""},
      {"names that only start like one", kDebianDrivers, "x11x,wayl", true, ""},
      {"empty names", kDebianDrivers, ",,", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktopVideoDrivers(c.available, c.requested, c.waylandReachable), c.drivers) << c.what;
}

}  // namespace
