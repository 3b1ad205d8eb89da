#pragma once

// While one lives, whatever the process writes on stderr (file descriptor 2)
// is thrown away; its end puts stderr back as it was. It is for a library
// call that would repeat a complaint already shown once. Writes of other
// threads in that time are lost too, so keep its life short. Where stderr
// cannot be saved or /dev/null opened, it leaves stderr alone.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;  // stderr as it was, or -1 when it is left alone
};
