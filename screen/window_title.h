#pragma once

#include <string>

// The window's title: the program file's name without its folder and its
// extension ("vorlandine" for /usr/bin/vorlandine or C:\Bench\vorlandine.exe,
// "bench" for bench.exe). Both kinds of slash end a folder; a name that only
// starts with a dot keeps it. Works on narrow and wide paths alike.
template <class String>
String windowTitle(const String& programPath) {
  using Char = typename String::value_type;
  const Char separators[] = {Char('/'), Char('\\'), Char(0)};
  const auto slash = programPath.find_last_of(separators);
  String name = slash == String::npos ? programPath : programPath.substr(slash + 1);
  const auto dot = name.find_last_of(Char('.'));
  if (dot != String::npos && dot > 0) name.erase(dot);
  return name;
}
