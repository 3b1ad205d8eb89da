// Placeholder until the driver lands.
#include "app/driver.h"
void runVorlandine(Screen& screen, AppState&, const PrimeKernel&) {
  screen.openScreen(1024, 600, 16);
  screen.endProgram(0);
}
