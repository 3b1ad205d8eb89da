#pragma once

// The clock the processor actually runs at, measured rather than read from
// what the system claims (a virtual machine's "cpu MHz" is whatever the
// hypervisor chose to tell it; a nominal clock knows nothing of turbo or
// throttling).
//
// Why an add chain measures the clock: an integer add takes one cycle of
// latency on every x86-64 and ARM64 core, and when each add needs the
// result of the one before, no core can run two of them at once or early.
// A chain of n adds therefore lasts n cycles, so adds per second are cycles
// per second. The register-to-register form matters: some cores fold adds
// of small constants together in the renamer, which would run the chain
// faster than the clock.

#include <optional>

// One measurement in MHz, about 17 ms long: a short chain that also wakes
// the core sets the length of eight timed ones of about 2 ms each
// (steady_clock), and MHz = adds / seconds / 1e6 of the fastest. Empty
// where the chain is not written for the processor (neither x86-64 nor
// ARM64) or the clock did not advance.
std::optional<double> addChainMhz();
