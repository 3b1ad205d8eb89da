/*
 * Works out once whether stdout and stderr are terminals and, for stdout, whether it shows UTF-8
 * and ANSI colour and how wide it is. It uses console calls on Windows and isatty, the locale and
 * ioctl elsewhere. Width prefers the measured size, then COLUMNS, then 80.
 */
#include "cli/terminal.h"

#include <charconv>
#include <string>

#include "app/scoring.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// COLUMNS as a positive number of columns, or 0.
int columnsFromEnvironment() {
  const std::string text = envValue("COLUMNS");
  int columns = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
  // Refuses "", "80x", "-5" and "0": from_chars stops at 'x', and the end check catches what
  // follows.
  if (error != std::errc{} || end != text.data() + text.size() || columns <= 0) return 0;
  return columns;
}

#ifdef _WIN32

bool isTerminal(DWORD stream) {
  DWORD mode = 0;
  // GetConsoleMode fails for a pipe or file handle, so it serves as the terminal test.
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

bool consoleShowsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

// Consoles before Windows 10 show ANSI sequences as text; newer ones take
// them once asked to.
bool enableAnsiSequences() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  // A console that already takes the sequences is left as it is.
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int terminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  // The window's coordinates are inclusive: Left 0 and Right 119 give 120 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

#else

bool isTerminal(int descriptor) { return isatty(descriptor) == 1; }

bool localeIsUtf8() {
  // The environment's locale is set only for the query, then LC_CTYPE goes to "C". The codeset is
  // copied into a std::string first, because the next setlocale may change what nl_langinfo's
  // pointer shows.
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return codeset == "UTF-8" || codeset == "utf8";
}

int terminalColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  // ws_col can be 0 when the size is unknown; detectTerminal then falls back to COLUMNS.
  return size.ws_col;
}

#endif

}  // namespace

Terminal detectTerminal() {
  Terminal terminal;
#ifdef _WIN32
  terminal.stdoutIsTerminal = isTerminal(STD_OUTPUT_HANDLE);
  terminal.stderrIsTerminal = isTerminal(STD_ERROR_HANDLE);
  const bool unicode = terminal.stdoutIsTerminal && consoleShowsUtf8();
  // && stops early, so the console mode is changed only when stdout is a console and NO_COLOR is
  // empty.
  const bool ansi = terminal.stdoutIsTerminal && envValue("NO_COLOR").empty() && enableAnsiSequences();
#else
  terminal.stdoutIsTerminal = isTerminal(STDOUT_FILENO);
  terminal.stderrIsTerminal = isTerminal(STDERR_FILENO);
  const bool unicode = terminal.stdoutIsTerminal && localeIsUtf8();
  const bool ansi = terminal.stdoutIsTerminal && envValue("NO_COLOR").empty() && envValue("TERM") != "dumb";
#endif
  terminal.unicode = unicode;
  terminal.colour = ansi;
  const int measured = terminal.stdoutIsTerminal ? terminalColumns() : 0;
  const int fromEnvironment = columnsFromEnvironment();
  // Piped output measures 0, so COLUMNS=100 gives 100; with neither, the width is 80.
  terminal.width = measured > 0 ? measured : fromEnvironment > 0 ? fromEnvironment : 80;
  return terminal;
}
