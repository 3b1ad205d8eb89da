// The screen services reaching up into a view: must not compile.
#include "screen/screen.h"
#include "views/panels.h"
