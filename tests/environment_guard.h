#pragma once

// Environment variables that a test changes and puts back, the same on POSIX
// and on Windows. The program finds a variable by its name in any case of
// letters (app/environment.h), so a guard clears every spelling of its name.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/environment.h"

namespace test_environment {

// The longest value a variable keeps: Windows holds at most 32,767
// characters, the terminating zero included; POSIX sets no limit.
#ifdef _WIN32
inline constexpr std::size_t kLongestValue = 32'766;
#else
inline constexpr std::size_t kLongestValue = std::numeric_limits<std::size_t>::max();
#endif

// Sets the variable `name` to `value`. The C runtime of Windows keeps no
// variable with an empty value: there an empty value removes the variable,
// which the program reads as the same "".
inline void setVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv((name + "=" + value).c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

// Removes the variable `name`; on Windows every spelling of it.
inline void removeVariable(const std::string& name) {
#ifdef _WIN32
  _putenv((name + "=").c_str());
#else
  unsetenv(name.c_str());
#endif
}

// Removes every variable named `name` in any case of letters for the life of
// the object, and at the end puts the removed ones back, after removing
// whatever spelling of the name a test set meanwhile.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::string name) : name_(std::move(name)), saved_(removeAll(name_)) {}
  // As above, then sets the variable to `value`.
  EnvironmentGuard(std::string name, const std::string& value) : EnvironmentGuard(std::move(name)) { set(value); }
  ~EnvironmentGuard() {
    removeAll(name_);
    for (const auto& [name, value] : saved_) setVariable(name, value);
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  // Sets the variable to `value`; fails the test when the environment does
  // not then hold that value, so that a value beyond what the system keeps
  // is not tested as a shorter one.
  void set(const std::string& value) {
    setVariable(name_, value);
    const char* held = findEnvironmentValue(name_);
    EXPECT_TRUE(std::string(held != nullptr ? held : "") == value)
        << "the environment does not hold the " << value.size() << " bytes set as " << name_;
  }

 private:
  static std::vector<std::pair<std::string, std::string>> removeAll(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> removed;
    while (const char* value = findEnvironmentValue(name)) {
      // The entry's own spelling of the name stands right before "=".
      removed.emplace_back(std::string(value - 1 - name.size(), name.size()), value);
      removeVariable(removed.back().first);
    }
    return removed;
  }

  std::string name_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace test_environment
