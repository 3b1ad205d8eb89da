#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which of SDL's video drivers may open the window, as a list for
// SDL_HINT_VIDEODRIVER: only those that show it as a window on a desktop, X11
// and Wayland. SDL's others draw into memory, where no one sees the window
// (offscreen, dummy, evdev), or take over the whole screen of a text console
// (KMSDRM, RPI, vivante, directfb).
//
// available: SDL's drivers in its order of preference (SDL_GetVideoDriver),
// which the list keeps. requested: the user's SDL_VIDEODRIVER, names
// separated by commas, or empty when it is not set; when given it chooses
// and orders the drivers instead, among the desktop ones only. Names compare
// as in SDL, regardless of case. waylandReachable: whether a Wayland display
// may be found; when it may not, Wayland is left out of SDL's own order,
// since the attempt itself prints a complaint on stderr. Empty when no
// driver is left.
std::string desktopVideoDrivers(const std::vector<std::string_view>& available, std::string_view requested,
                                bool waylandReachable);
