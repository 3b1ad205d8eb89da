#include "screen/sdl/display_loss.h"

#ifdef VORLANDINE_X11

#include <X11/Xlib.h>
#include <unistd.h>

#include "screen/error_output.h"

namespace {

// Xlib calls this when the connection breaks and ends the process itself if
// it returns. Exiting here, without destructors or atexit handlers, keeps the
// program thread's half-done work from running on into torn-down state.
int endOnDisplayLoss(Display*) {
  writeErrorLine("vorlandine: the display was lost");
  _exit(1);
}

}  // namespace

void watchForDisplayLoss() { XSetIOErrorHandler(endOnDisplayLoss); }

#else

void watchForDisplayLoss() {}

#endif
