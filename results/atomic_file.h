#pragma once

// A file that is either there whole or not there at all: written under a
// temporary name in its folder, flushed to the disk, then renamed.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "results/status.h"

// Writes up to `count` bytes to the open file `descriptor`, as the system's
// write() does: the number taken, or -1 (errno set). A test passes its own
// to play a full disk or a process that dies half-way.
using WriteCall = std::function<long long(int descriptor, const char* bytes, std::size_t count)>;

// The system's write().
WriteCall systemWrite();

// A temporary file's name starts with this; it is never a result.
inline constexpr std::string_view kTemporaryPrefix = ".saving-";

// Creates `folder` (and its parents) when missing, then writes `bytes` as
// folder/name: first to a new temporary file in the folder (kTemporaryPrefix,
// name, and a number), through `write`, flushed and synced to the disk,
// then renamed to `name`, and on Linux the folder synced too, so the new
// name itself survives a power cut. A process that dies at any point leaves
// no file `name` or a whole one (at worst a temporary file). Never replaces
// an existing `name`: that is a failure. A failure ("cannot create folder
// ...: reason", "cannot write ...: No space left on device") removes the
// temporary file.
Status writeFileAtomically(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                           const WriteCall& write);
