#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The 16-bit frame (5-6-5: red in bits 15-11, green 10-5, blue 4-0), shared
// by the program thread, which draws into it, and the window thread, which
// copies it out to show it. The program thread holds the lock for one
// drawing operation at a time; every operation bumps the generation, so the
// window side copies and presents only when something changed.
class SharedFrame {
 public:
  // Sizes the frame and fills it with black.
  void reset(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Program side: runs draw(pixels) under the lock, then marks the frame
  // changed. pixels is row-major, width() pixels per row.
  template <class Draw>
  void modify(Draw&& draw) {
    {
      std::lock_guard lock(mutex_);
      draw(pixels_);
    }
    generation_.fetch_add(1, std::memory_order_release);
  }

  // Window side: when the frame changed since `seen`, copies it into `out`,
  // updates `seen` and returns true; otherwise returns false at once.
  bool copyIfChanged(std::uint64_t& seen, std::vector<std::uint16_t>& out) const;

  // A copy of the current pixels (tests and tools).
  std::vector<std::uint16_t> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint16_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  std::atomic<std::uint64_t> generation_{0};
};
