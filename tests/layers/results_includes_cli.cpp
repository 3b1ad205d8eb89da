// The result files reaching up into the command-line program that uses
// them: must not compile.
#include "results/history.h"
#include "cli/session.h"
