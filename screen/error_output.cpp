/*
 * Serialises the program's own stderr lines with one process-wide mutex, the same one
 * lockErrorOutput hands out.
 */
#include "screen/error_output.h"

#include <cstdio>
#include <string>

namespace {

// Process-wide, as stderr itself is.
std::mutex& errorOutputMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::unique_lock<std::mutex> lockErrorOutput() { return std::unique_lock(errorOutputMutex()); }

void writeErrorLine(std::string_view line) {
  // The line and its feed are joined first, so one fwrite under the lock writes both together.
  std::string text(line);
  text += '\n';
  const std::unique_lock lock = lockErrorOutput();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
