// vorlandine-cli: the VORLANdine measurement in a terminal.

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/prime_kernel.h"
#include "cli/run_cli.h"
#include "cli/terminal.h"

namespace {

// Ctrl+C ends the program at once, kernels and all. The report is written
// only after the last run, so nothing half-written is left on stdout.
extern "C" void endOnInterrupt(int) { std::_Exit(kExitInterrupted); }

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, endOnInterrupt);
  const Terminal terminal = detectTerminal();
  return runCli(argc, argv, runPrimeKernel, terminal, std::cout, std::cerr);
}
