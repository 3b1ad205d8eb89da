#pragma once

#include <mutex>
#include <string_view>

// The process's stderr is one file for every thread. The window program's
// own lines go through writeErrorLine, and a library's repeated complaints
// are silenced only while holding lockErrorOutput (screen/sdl/quiet_stderr.h):
// so a line the program writes while a library is being silenced on another
// thread waits for the silence to end instead of being thrown away with it.

// Holds stderr for the caller until the lock is released.
[[nodiscard]] std::unique_lock<std::mutex> lockErrorOutput();

// Writes `line` and a line feed on stderr, flushed, in one piece.
void writeErrorLine(std::string_view line);
