#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/host.h"

class KeyQueue;

// Thrown by HeadlessHost::exitProcess: the program asked to end.
struct ProgramExit {
  int code;
};

// Thrown when the program waits beyond the host's virtual time limit, for
// instance for a key that the test's script never types.
struct VirtualTimeout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A host without a window for tests. Time is virtual: sleeping advances it at
// once, and scripted keys are pushed into the key queue when virtual time
// reaches them. Every sleep and tone is recorded, so a test can assert each
// pause the program made.
class HeadlessHost : public Host {
 public:
  struct ScriptedKey {
    std::int64_t atMs;
    int code;
  };

  // Virtual milliseconds since the window was opened.
  std::int64_t nowMs() const { return nowMs_; }

  // Types `code` when virtual time reaches atMs (at once if that has passed
  // and the window is open). Keys are typed in the order of their times.
  void typeKeyAt(std::int64_t atMs, int code);
  // Types `code` at the current virtual time.
  void typeKey(int code) { typeKeyAt(nowMs_, code); }

  // Every sleepMs and tone call, in order (tones recorded as -ms).
  const std::vector<int>& sleeps() const { return sleeps_; }
  void clearSleeps() { sleeps_.clear(); }

  int tones() const { return tones_; }

  // Waiting beyond this virtual time throws VirtualTimeout (default 1 hour).
  void setVirtualLimitMs(std::int64_t limit) { limitMs_ = limit; }

  // The host's answer to openWindow.
  void failWindow(std::string reason) { failReason_ = std::move(reason); }

  // Lets the next counterFrequency report no high-resolution counter.
  void disableCounter() { counterAvailable_ = false; }

  bool openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys,
                  std::string& reason) override;
  void sleepMs(int ms) override;
  void tone(int hertz, int ms) override;
  bool counterFrequency(std::int64_t& perSecond) override;
  std::int64_t counterValue() override;
  std::uint32_t tickCountMs() override;
  void keyPollIdle() override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  void advance(std::int64_t ms);
  void deliverDueKeys();

  std::int64_t nowMs_ = 0;
  std::int64_t limitMs_ = 3600 * 1000;
  std::vector<ScriptedKey> script_;  // sorted by time
  std::vector<int> sleeps_;
  int tones_ = 0;
  KeyQueue* keys_ = nullptr;
  std::string failReason_;
  bool counterAvailable_ = true;
};
