// Watches one pixel of a window as the X server shows it, reading it about
// every millisecond, and prints a line "<ms> <RRGGBB>" each time it changes,
// the milliseconds counted from the moment the window was found. Waits for a
// shown top-level window with the given name first, so it can be started
// before the program. Run by hand:
//   bench_pixel_watch NAME X Y SECONDS
// (see bench/window/intro_in_program.sh).

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A shown child of the root window named `name`, or 0.
Window findShownWindow(Display* display, const char* name) {
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* windowName = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &windowName) && windowName != nullptr) {
      if (std::strcmp(windowName, name) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(windowName);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The window's pixel, or -1 when it cannot be read.
long readPixel(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s NAME X Y SECONDS\n", argv[0]);
    return 2;
  }
  const char* name = argv[1];
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const auto limit = std::chrono::seconds(std::atoi(argv[4]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(ignoreErrors);

  const Clock::time_point giveUp = Clock::now() + limit;
  Window window = 0;
  while ((window = findShownWindow(display, name)) == 0) {
    if (Clock::now() > giveUp) {
      std::fprintf(stderr, "%s: no window named %s\n", argv[0], name);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  const Clock::time_point start = Clock::now();
  long last = -2;
  while (Clock::now() - start < limit) {
    const long pixel = readPixel(display, window, x, y);
    if (pixel == -1) {
      // The window was replaced by another of the same name.
      if (const Window again = findShownWindow(display, name)) window = again;
      continue;
    }
    if (pixel != last) {
      std::printf("%.1f %06lX\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count(), pixel);
      std::fflush(stdout);
      last = pixel;
    }
    // A read a millisecond keeps the watcher and the X server from taking
    // the processor time the program needs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  XCloseDisplay(display);
  return 0;
}
