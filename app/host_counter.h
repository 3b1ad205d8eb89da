#pragma once

#include "app/counter.h"
#include "screen/host.h"

// The window program's clocks: those of its window's host.
class HostCounter : public Counter {
 public:
  explicit HostCounter(Host& host) : host_(host) {}
  bool counterFrequency(std::int64_t& perSecond) override { return host_.counterFrequency(perSecond); }
  std::int64_t counterValue() override { return host_.counterValue(); }
  std::uint32_t tickCountMs() override { return host_.tickCountMs(); }

 private:
  Host& host_;
};
