#include "screen/sdl/display_loss.h"

#ifdef VORLANDINE_X11

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

// Xlib calls this when the connection breaks and ends the process itself if
// it returns. Exiting here, without destructors or atexit handlers, keeps the
// program thread's half-done work from running on into torn-down state.
int endOnDisplayLoss(Display*) {
  static constexpr char kMessage[] = "vorlandine: the display was lost\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

}  // namespace

void watchForDisplayLoss() { XSetIOErrorHandler(endOnDisplayLoss); }

#else

void watchForDisplayLoss() {}

#endif
