// The program: the window on the main thread, the driver on its own. The
// window is SDL2's on Linux and the native Win32 one on Windows, where the
// system publishes the processor count itself.
#include "app/driver.h"
#include "app/host_counter.h"
#include "app/numeric.h"
#ifdef _WIN32
#include "screen/win32/win32_host.h"
#else
#include "app/processor_count.h"
#include "screen/sdl/sdl_host.h"
#endif

namespace {

// A program may be started with no arguments at all, not even its own name
// (execve with an empty argv: argc 0 and argv[0] null, or, as Linux now
// hands it over, one empty argument); its window is then titled with the
// program's usual name.
[[maybe_unused]] const char* programPath(int argc, char** argv) {
  return argc > 0 && argv[0] != nullptr && argv[0][0] != '\0' ? argv[0] : "vorlandine";
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  Win32Host host;
#else
  publishProcessorCount();
  SdlHost host(programPath(argc, argv));
#endif
  Screen screen(host);
  HostCounter counter(host);
  SecondsClock clock(counter);
  AppState state;
  return host.run([&] {
    runVorlandine(screen, state, [&](std::vector<std::int32_t>& P) { return runPrimeKernel(clock, P); });
  });
}
