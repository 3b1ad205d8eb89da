/*
 * Builds the SDL_HINT_VIDEODRIVER list by filtering either SDL's available drivers or the user's
 * requested names down to x11 and wayland, keeping their order.
 */
#include "screen/sdl/video_drivers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 2> kDesktopDrivers{"x11", "wayland"};

// Compares without regard to ASCII case, and the lengths must match because std::equal gets both
// ends: "X11" matches "x11", but "x1" does not.
bool sameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool isDesktopDriver(std::string_view name) {
  return std::any_of(kDesktopDrivers.begin(), kDesktopDrivers.end(),
                     [&](std::string_view desktop) { return sameName(desktop, name); });
}

// Always returns at least one name: an empty list gives one empty name, and "x11,,wayland" gives
// an empty middle one, which isDesktopDriver rejects.
std::vector<std::string_view> splitAtCommas(std::string_view list) {
  std::vector<std::string_view> names;
  for (;;) {
    const auto comma = list.find(',');
    names.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return names;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string desktopVideoDrivers(const std::vector<std::string_view>& available, std::string_view requested,
                                bool waylandReachable) {
  const std::vector<std::string_view> candidates = requested.empty() ? available : splitAtCommas(requested);
  std::string list;
  for (const std::string_view name : candidates) {
    if (!isDesktopDriver(name)) continue;
    // Wayland is dropped only from SDL's own order. A user who names it keeps it, so a requested
    // "wayland" stays in the list even when no display is reachable.
    if (requested.empty() && sameName(name, "wayland") && !waylandReachable) continue;
    if (!list.empty()) list += ',';
    // Names are appended as given, so a requested "X11" stays "X11".
    list += name;
  }
  return list;
}
