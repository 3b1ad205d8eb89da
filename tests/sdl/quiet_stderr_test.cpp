#include "screen/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "screen/error_output.h"

namespace {

// stderr sent into a file for the life of the object, then put back.
class CapturedStderr {
 public:
  CapturedStderr() : path_(testing::TempDir() + "quiet_stderr_test.txt") {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  ~CapturedStderr() { restore(); }

  std::string text() {
    restore();
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  std::string path_;
  int saved_ = -1;
};

// A line the program writes on another thread while a library is being
// silenced (the window thread reporting the display's loss while the program
// thread opens a sound device) comes out once the silence ends.
TEST(QuietStderr, TheProgramsOwnLinesFromOtherThreadsAreNotLost) {
  CapturedStderr captured;
  std::promise<void> silenced;
  std::thread library([&] {
    const QuietStderr quiet;
    std::fputs("a library's complaint\n", stderr);
    silenced.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  silenced.get_future().wait();
  writeErrorLine("vorlandine: the display was lost");
  library.join();
  EXPECT_EQ(captured.text(), "vorlandine: the display was lost\n");
}

}  // namespace
