// Runs a program with no arguments at all, not even its own name (an empty
// argv), as execve allows and as some launchers start programs:
// exec_without_arguments PROGRAM.
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exec_without_arguments PROGRAM\n");
    return 2;
  }
  char* const noArguments[] = {nullptr};
  execve(argv[1], noArguments, environ);
  std::perror("exec_without_arguments");
  return 127;
}
