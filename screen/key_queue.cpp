/*
 * Implements the 16-slot ring behind KeyQueue. Push advances tail_ and take advances head_, and
 * head_ == tail_ means empty, so one slot always stays free. Every member holds the one mutex.
 */
#include "screen/key_queue.h"

void KeyQueue::push(int code) {
  std::lock_guard lock(mutex_);
  const int next = (tail_ + 1) % kSlots;
  if (next == head_) head_ = (head_ + 1) % kSlots;  // full: drop the oldest
  ring_[tail_] = code;
  tail_ = next;
  arrived_ = true;
}

std::optional<int> KeyQueue::take() {
  std::lock_guard lock(mutex_);
  arrived_ = false;
  if (head_ == tail_) return std::nullopt;
  const int code = ring_[head_];
  head_ = (head_ + 1) % kSlots;
  return code;
}

bool KeyQueue::testAndClearArrived() {
  std::lock_guard lock(mutex_);
  const bool was = arrived_;
  arrived_ = false;
  return was;
}

void KeyQueue::clear() {
  std::lock_guard lock(mutex_);
  head_ = tail_ = 0;
  arrived_ = false;
}

int KeyQueue::size() const {
  std::lock_guard lock(mutex_);
  // Adding kSlots keeps the difference non-negative; for example, head 14 and tail 3 give (3 - 14
  // + 16) % 16 = 5 keys.
  return (tail_ - head_ + kSlots) % kSlots;
}
