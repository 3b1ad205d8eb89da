#pragma once

// What the program's standard streams are connected to, read once at
// start-up; the reports and the progress line adapt to it.

struct Terminal {
  bool stdoutIsTerminal = false;
  bool stderrIsTerminal = false;
  bool unicode = false;  // stdout is a terminal that shows UTF-8: block bars
  bool colour = false;   // stdout is a terminal that shows ANSI colours and NO_COLOR is not set
  int width = 80;        // columns of stdout's terminal; 80 when it is none and COLUMNS says nothing
};

// Looks at the process's stdout and stderr, the locale (POSIX) or console
// code page (Windows), NO_COLOR and COLUMNS. On Windows it switches the
// console to ANSI sequences where it can, and reports no colour where not.
Terminal detectTerminal();
