#pragma once

#include <cstdint>

// The platform's clocks, as the seconds clock reads them: a high-resolution
// counter with its frequency, and the 32-bit millisecond tick count where
// there is no such counter. The window program reads them from its window's
// host (app/host_counter.h); the command-line program from the system.
class Counter {
 public:
  virtual ~Counter() = default;
  // The counter's frequency in counts per second, or false when the
  // platform has no high-resolution counter.
  virtual bool counterFrequency(std::int64_t& perSecond) = 0;
  virtual std::int64_t counterValue() = 0;
  // Milliseconds since system start, wrapping at 2^32.
  virtual std::uint32_t tickCountMs() = 0;
};
