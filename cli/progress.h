#pragma once

// The progress line on stderr: "run 2 of 5 ..." written before a run
// starts, never while one is timed.

#include <ostream>
#include <string>

class Progress {
 public:
  // Shows nothing unless `shown` (stderr is a terminal and --quiet is not
  // given).
  Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  // Replaces the line with "<what> ..." or, given a step, "<what>: <step>
  // ...", and flushes it before returning, so the measurement that follows
  // starts on a quiet terminal. `what` names the run ("run 2 of 5").
  void announce(const std::string& what, const std::string& step = "");
  // Clears the line, so that what follows starts on an empty one.
  void finish();

 private:
  std::ostream& err_;
  bool shown_;
  std::size_t width_ = 0;  // of the line on show
};
