// vorlandine-cli: the VORLANdine measurement in a terminal.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/environment.h"
#include "app/prime_kernel.h"
#include "cli/run_cli.h"
#include "cli/system_random.h"

namespace {

Interrupt interrupt;

// Ctrl+C ends the program at once, kernels and all, unless the program
// defers it (a sustained run, which then ends after the runs in flight and
// reports them); a second Ctrl+C always ends it at once. The report is
// written only after the last run, so nothing half-written is left on
// stdout.
extern "C" void onInterrupt(int) {
  // Windows puts the default handler back before calling this one.
  std::signal(SIGINT, onInterrupt);
  if (!interrupt.deferred.load() || interrupt.requested.exchange(true)) std::_Exit(kExitInterrupted);
}

std::optional<std::string> environmentValue(const std::string& name) {
  const char* value = findEnvironmentValue(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onInterrupt);
  SystemCounter counter;
  const std::unique_ptr<DiagnosticsProbe> diagnostics = systemDiagnosticsProbe();
  Platform platform{counter,           environmentValue,  describeMachine, systemTopology(), *diagnostics,
                    systemUtcSeconds,  systemRandomBits,  systemWrite(),   detectTerminal(), std::cout,
                    std::cerr,         interrupt};
  return runCli(argc, argv, runPrimeKernel, platform);
}
