#pragma once

// From the call on, losing the connection to the display (the X server ends,
// say) ends the process at once: one line on stderr, "vorlandine: the display
// was lost", and exit code 1, instead of leaving the window side to spin or
// hang on a dead connection. Call it on the window thread once the window is
// open; where the display is not an X server it does nothing.
void watchForDisplayLoss();
