#pragma once

// The process environment, searched by name without regard to the case of
// ASCII letters, as the processor count's name is. Shared by envValue and the
// start-up publication of the processor count. (Variables whose case is
// fixed, such as SDL_VIDEODRIVER or NO_COLOR, are read with getenv where they
// are used.)

#include <cstddef>
#include <string_view>

#ifdef _WIN32
#include <stdlib.h>  // _environ, the C runtime's copy of the environment
inline char** environmentEntries() { return _environ; }
#else
// POSIX leaves this declaration to the program.
extern "C" char** environ;
inline char** environmentEntries() { return environ; }
#endif

// The value of the first variable whose name equals `name` without regard to
// case, or nullptr when there is none. A variable with an empty value is
// found (a pointer to ""). The pointer lives until the environment changes.
inline const char* findEnvironmentValue(std::string_view name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (char** entry = environmentEntries(); entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < equals && same; ++i) same = lower(text[i]) == lower(name[i]);
    if (same) return *entry + equals + 1;
  }
  return nullptr;
}
