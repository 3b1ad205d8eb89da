#pragma once

// The session as text for a person: the index, the theoretical index, the
// runs with their spread, the threads, and the ranking with bars.

#include <string>

#include "cli/session.h"
#include "cli/terminal.h"

// The whole report, each line ending in a line feed. Bars fill the
// terminal's width; Unicode block characters when terminal.unicode, else
// '#'; ANSI colours only when terminal.colour, no escape code otherwise.
std::string renderText(const Session& session, const Terminal& terminal);
