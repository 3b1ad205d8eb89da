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

int main(int, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  Win32Host host;
#else
  publishProcessorCount();
  SdlHost host(argv[0]);
#endif
  Screen screen(host);
  HostCounter counter(host);
  SecondsClock clock(counter);
  AppState state;
  return host.run([&] {
    runVorlandine(screen, state, [&](std::vector<std::int32_t>& P) { return runPrimeKernel(clock, P); });
  });
}
