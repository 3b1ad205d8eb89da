/*
 * Both the writer and the readers lock the mutex, but the generation is read before any lock, so
 * an unchanged frame costs readers no locking.
 */
#include "screen/shared_frame.h"

void SharedFrame::reset(int width, int height) {
  {
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  // The generation is bumped after unlocking; the release store pairs with copyIfChanged's acquire
  // load.
  generation_.fetch_add(1, std::memory_order_release);
}

bool SharedFrame::copyIfChanged(std::uint64_t& seen, std::vector<std::uint16_t>& out) const {
  const std::uint64_t now = generation_.load(std::memory_order_acquire);
  if (now == seen) return false;
  std::lock_guard lock(mutex_);
  out = pixels_;
  // A change landing between the load and the lock is copied now and copied again next call.
  seen = now;
  return true;
}

std::vector<std::uint16_t> SharedFrame::snapshot() const {
  std::lock_guard lock(mutex_);
  return pixels_;
}
