#pragma once

#include <array>
#include <mutex>
#include <optional>

// The key queue shared by the window side, which pushes key codes, and the
// program thread, which takes them. A ring of 16 slots that holds at most 15
// keys: a key arriving when 15 are queued drops the oldest. Every push sets the
// key-arrived flag; every attempt to take a key, also one that finds the
// queue empty, clears it. Queue and flag are guarded by one lock.
class KeyQueue {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kCapacity = kSlots - 1;

  // Window side: queue a key code and set the key-arrived flag.
  void push(int code);

  // Program side: take the oldest key, or nothing; clears the flag either way.
  std::optional<int> take();

  // Program side: true when the flag was set; the flag is clear afterwards.
  // The queue is left untouched.
  bool testAndClearArrived();

  // Empties the queue and clears the flag.
  void clear();

  int size() const;

 private:
  mutable std::mutex mutex_;
  std::array<int, kSlots> ring_{};
  int head_ = 0;  // slot of the oldest key
  int tail_ = 0;  // slot the next key goes into
  bool arrived_ = false;
};
