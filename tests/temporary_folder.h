#pragma once

// A folder of a test's own on the disk.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TemporaryFolder {
 public:
  // Tests run in parallel processes: the name is random, not counted.
  TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("vorlandine-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
