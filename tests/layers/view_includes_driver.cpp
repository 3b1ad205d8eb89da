// A view that reaches up into the driver: must not compile.
#include "views/panels.h"
#include "app/driver.h"
