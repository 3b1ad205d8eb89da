/*
 * Drives the program in virtual time. A millisecond clock moves only on sleeps, tones and idle key
 * polls, and scripted keys reach the queue once the clock passes their time. Going past the limit
 * throws VirtualTimeout, and exitProcess throws ProgramExit.
 */
#include "screen/headless_host.h"

#include <algorithm>

#include "screen/key_queue.h"

void HeadlessHost::typeKeyAt(std::int64_t atMs, int code) {
  // upper_bound places a key after any already scripted for the same time, so equal times keep the
  // order they were typed in.
  const auto after = std::upper_bound(script_.begin(), script_.end(), atMs,
                                      [](std::int64_t t, const ScriptedKey& k) { return t < k.atMs; });
  script_.insert(after, ScriptedKey{atMs, code});
  deliverDueKeys();
}

bool HeadlessHost::openWindow(int, int, SharedFrame&, KeyQueue& keys, std::string& reason) {
  if (!failReason_.empty()) {
    reason = failReason_;
    return false;
  }
  keys_ = &keys;
  deliverDueKeys();
  return true;
}

void HeadlessHost::sleepMs(int ms) {
  sleeps_.push_back(ms);
  advance(ms);
}

void HeadlessHost::tone(int, int ms) {
  ++tones_;
  // A negative entry records a tone's length, telling it apart from a sleep.
  sleeps_.push_back(-ms);
  advance(ms);
}

bool HeadlessHost::counterFrequency(std::int64_t& perSecond) {
  perSecond = 1'000'000;
  return counterAvailable_;
}

std::int64_t HeadlessHost::counterValue() { return nowMs_ * 1000; }

std::uint32_t HeadlessHost::tickCountMs() { return static_cast<std::uint32_t>(nowMs_); }

void HeadlessHost::keyPollIdle() { advance(1); }

void HeadlessHost::exitProcess(int code) { throw ProgramExit{code}; }

void HeadlessHost::advance(std::int64_t ms) {
  if (ms > 0) nowMs_ += ms;
  deliverDueKeys();
  if (nowMs_ > limitMs_) throw VirtualTimeout("the program waited past the virtual time limit");
}

void HeadlessHost::deliverDueKeys() {
  // Keys wait in the script until openWindow hands over the queue.
  if (keys_ == nullptr) return;
  auto due = script_.begin();
  while (due != script_.end() && due->atMs <= nowMs_) keys_->push((due++)->code);
  script_.erase(script_.begin(), due);
}
