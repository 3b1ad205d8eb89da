#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screen/host.h"

// The real window: SDL2, served on the thread that calls run() (the main
// thread), while the program runs on a thread of its own.
class SdlHost : public Host {
 public:
  // programPath: argv[0]; the window's title is its file name without folder
  // and extension.
  explicit SdlHost(const std::string& programPath);
  ~SdlHost() override;

  // Starts `program` on its own thread and serves the window on this one
  // until the program ends the process. Returns the exit code.
  int run(std::function<void()> program);

  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys,
                  std::string& reason) override;
  void sleepMs(int ms) override;
  void tone(int hertz, int ms) override;
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
