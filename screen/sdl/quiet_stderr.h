#pragma once

#include <mutex>

// While one lives, whatever the process writes on stderr (file descriptor 2)
// is thrown away; its end puts stderr back as it was. It is for a library
// call that would repeat a complaint already shown once. It holds
// lockErrorOutput (screen/error_output.h) for its whole life, so the
// program's own lines, written through writeErrorLine on any thread, wait
// for it to end and are never lost with the library's. Where stderr cannot
// be saved or /dev/null opened, it leaves stderr alone.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
  int saved_;  // stderr as it was, or -1 when it is left alone
};
