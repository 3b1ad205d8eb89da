#pragma once

// A command line as the program's main() receives it.

#include <sstream>
#include <string>
#include <vector>

// "vorlandine-cli" followed by the words of `text` split at spaces; argv()
// stays valid for the life of the object.
class CommandLine {
 public:
  explicit CommandLine(const std::string& text) : words_{"vorlandine-cli"} {
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words_.push_back(word);
    for (const std::string& word : words_) argv_.push_back(word.c_str());
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  int argc() const { return static_cast<int>(argv_.size()); }
  const char* const* argv() const { return argv_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<const char*> argv_;
};
