#pragma once

#include <chrono>
#include <optional>

// Keeps the pace of back-to-back sleeps. A sleep wakes a little late, by the
// system's wake-up latency (a fraction of a millisecond, more on a busy
// machine); over the listing's 2,175 pauses of 10 ms that alone adds half a
// second. When a sleep starts within kCarry of the moment the previous one
// was due, it is measured from that due time instead of from now, so the
// lateness of one wake-up is taken off the next sleep and a run of pauses
// lasts what their sum says. A sleep that starts later than that (the program
// did real work in between) is measured from now, so a stall never turns into
// a burst of shortened pauses.
template <class Clock = std::chrono::steady_clock>
class SleepPacer {
 public:
  static constexpr std::chrono::microseconds kCarry{2000};

  // The moment a sleep of ms milliseconds that starts at `now` ends.
  typename Clock::time_point dueFor(int ms, typename Clock::time_point now) {
    auto due = now + std::chrono::milliseconds(ms);
    if (lastDue_ && now >= *lastDue_ && now - *lastDue_ <= kCarry) due = *lastDue_ + std::chrono::milliseconds(ms);
    lastDue_ = due;
    return due;
  }

 private:
  std::optional<typename Clock::time_point> lastDue_;
};
