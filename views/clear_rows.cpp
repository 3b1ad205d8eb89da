/*
 * Blanks text rows by overprinting each with a full line of spaces.
 */
#include "views/clear_rows.h"

void clearRows(Screen& screen, int first, int last) {
  for (int row = first; row <= last; ++row) {
    screen.locate(row, 1);
    screen.printText(spaces(127), true);
  }
}
