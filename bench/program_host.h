#pragma once

// The program's own host on each platform, made the same way on both: the
// native Win32 window on Windows (titled after the exe), SDL2's elsewhere
// (titled after programPath, argv[0]). Nothing opens until a window is asked
// for, so a benchmark that never asks for one runs without a display.

#ifdef _WIN32
#include "screen/win32/win32_host.h"

class ProgramHost : public Win32Host {
 public:
  explicit ProgramHost(const char*) {}
};
#else
#include "screen/sdl/sdl_host.h"

class ProgramHost : public SdlHost {
 public:
  explicit ProgramHost(const char* programPath) : SdlHost(programPath) {}
};
#endif
