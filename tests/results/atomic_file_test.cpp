#include "results/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/results/documents.h"

namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

const std::string kText = std::string(10000, 'x') + "\n";

TEST(AtomicFile, WritesTheWholeFileUnderItsNameAndNothingElse) {
  const TemporaryFolder temporary;
  const std::filesystem::path folder = temporary.path() / "new" / "results";
  const Status status = writeFileAtomically(folder, "a.json", kText, systemWrite());
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(names(folder), std::vector<std::string>{"a.json"});
  EXPECT_EQ(contents(folder / "a.json"), kText);
}

// A disk that fills up, or takes nothing: a failure that says so, and
// neither the file nor its temporary copy left behind.
TEST(AtomicFile, AFullDiskLeavesNothing) {
  const struct {
    const char* what;
    WriteCall write;
  } cases[] = {
      {"no space at once", [](int, const char*, std::size_t) -> long long { errno = ENOSPC; return -1; }},
      {"no space after a part",
       [calls = std::make_shared<int>(0)](int descriptor, const char* bytes, std::size_t count) -> long long {
         if ((*calls)++ == 0) return systemWrite()(descriptor, bytes, count / 2);
         errno = ENOSPC;
         return -1;
       }},
      {"nothing taken", [](int, const char*, std::size_t) -> long long { return 0; }},
  };
  for (const auto& c : cases) {
    const TemporaryFolder folder;
    const Status status = writeFileAtomically(folder.path(), "a.json", kText, c.write);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_NE(status.message().find("No space left on device"), std::string::npos) << c.what << ": " << status.message();
    EXPECT_TRUE(names(folder.path()).empty()) << c.what;
  }
}

// Root may write anywhere chmod allows nothing, so the folders that cannot
// be written are ones no one can make: under a regular file.
TEST(AtomicFile, AFolderThatCannotBeMadeIsAFailure) {
  const TemporaryFolder folder;
  documents::writeFile(folder.path(), "plain", "a file, not a folder");
  const Status status = writeFileAtomically(folder.path() / "plain" / "results", "a.json", kText, systemWrite());
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message().rfind("cannot create folder ", 0), 0u) << status.message();
  EXPECT_EQ(contents(folder.path() / "plain"), "a file, not a folder");
}

TEST(AtomicFile, AnExistingFileIsNeverReplaced) {
  const TemporaryFolder folder;
  documents::writeFile(folder.path(), "a.json", "first");
  EXPECT_FALSE(writeFileAtomically(folder.path(), "a.json", kText, systemWrite()).ok());
  EXPECT_EQ(contents(folder.path() / "a.json"), "first");
  EXPECT_EQ(names(folder.path()), std::vector<std::string>{"a.json"});
}

// Writers in parallel, each its own name: every file is kept whole.
TEST(AtomicFile, WritersAtOnceAreAllKept) {
  const TemporaryFolder folder;
  std::vector<std::thread> writers;
  std::vector<std::string> statuses(8);
  for (int writer = 0; writer < 8; ++writer) {
    writers.emplace_back([&, writer] {
      statuses[writer] =
          writeFileAtomically(folder.path(), std::to_string(writer) + ".json", kText, systemWrite()).message();
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (const std::string& status : statuses) EXPECT_EQ(status, "");
  EXPECT_EQ(names(folder.path()).size(), 8u);
  for (const std::string& name : names(folder.path())) EXPECT_EQ(contents(folder.path() / name), kText) << name;
}

#ifndef _WIN32
// A process that dies in the middle of the write (killed, or Ctrl+C with
// the default action) leaves no result file: a child writes half of the
// file, tells the parent so through a pipe and waits; the parent ends it
// with the signal and looks at the folder.
TEST(AtomicFile, AProcessEndedHalfWayLeavesNoResultFile) {
  for (const int ending : {SIGKILL, SIGINT, SIGTERM}) {
    const TemporaryFolder folder;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      const int told = pipeEnds[1];
      const WriteCall halfThenWait = [told](int descriptor, const char* bytes, std::size_t count) -> long long {
        const long long written = systemWrite()(descriptor, bytes, count / 2);
        const char half = 'h';
        if (write(told, &half, 1) != 1) _exit(2);
        // Bounded: the parent kills the child long before this ends.
        sleep(60);
        _exit(3);
        return written;
      };
      (void)writeFileAtomically(folder.path(), "a.json", kText, halfThenWait);
      _exit(4);
    }
    close(pipeEnds[1]);
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    const bool halfWritten = poll(&waiting, 1, 10000) == 1;
    kill(child, ending);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_TRUE(halfWritten) << "the child never wrote";
    ASSERT_TRUE(WIFSIGNALED(status)) << ending;
    for (const std::string& name : names(folder.path())) {
      EXPECT_EQ(name.rfind(std::string(kTemporaryPrefix), 0), 0u) << "a result file after signal " << ending << ": " << name;
    }
  }
}
#endif

}  // namespace
