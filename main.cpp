// The program: the SDL2 window on the main thread, the driver on its own.
#include "app/driver.h"
#include "app/numeric.h"
#include "app/processor_count.h"
#include "screen/sdl/sdl_host.h"

int main(int, char** argv) {
  publishProcessorCount();
  SdlHost host(argv[0]);
  Screen screen(host);
  SecondsClock clock(host);
  AppState state;
  return host.run([&] {
    runVorlandine(screen, state, [&](std::vector<std::int32_t>& P) { return runPrimeKernel(clock, P); });
  });
}
