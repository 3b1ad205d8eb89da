// vorlandine-cli reaching into the window's screen: must not compile.
#include "cli/session.h"
#include "screen/screen.h"
