// The measurement reaching into the screen: must not compile.
#include "app/scoring.h"
#include "screen/screen.h"
