#pragma once

#include "screen/screen.h"

// Blanks columns 1 to 127 of text rows first..last in the current
// background colour: each row is 127 spaces printed with a line break from
// column 1. Column 128 keeps whatever other screens left there, and a line
// break on row 74 or above never scrolls. Leaves the cursor at column 1 of
// row last + 1.
void clearRows(Screen& screen, int first, int last);
