#include "cli/progress.h"

void Progress::announce(const std::string& what, const std::string& step) {
  if (!shown_) return;
  std::string line = what;
  if (!step.empty()) line += ": " + step;
  line += " ...";
  // Spaces wipe the rest of a longer line before: a carriage return alone
  // leaves its tail.
  const std::size_t shown = line.size();
  if (line.size() < width_) line += std::string(width_ - line.size(), ' ');
  err_ << '\r' << line << std::flush;
  width_ = shown;
}

void Progress::finish() {
  if (!shown_ || width_ == 0) return;
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}
