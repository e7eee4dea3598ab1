// SPDX-License-Identifier: MIT

// This launcher runs the program (TEVLAN_BINARY) as the child of a small process of its own and
// writes the child's peak resident size, in KiB, to the file that PEAK_RESIDENT_REPORT names. It
// ends as the child ended.
//
// A process's peak resident size counts the memory of the process it was forked from until it
// starts its program, so the child of a test that holds large inputs would report the test's size.
// Forked from this small process instead, the child reports its own.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main() {
  char program[] = TEVLAN_BINARY;
  char* argv[] = {program, nullptr};
  const pid_t child = fork();
  if (child < 0) return 126;
  if (child == 0) {
    execv(program, argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 126;
  }
  if (const char* report = std::getenv("PEAK_RESIDENT_REPORT")) {
    if (std::FILE* file = std::fopen(report, "w")) {
      std::fprintf(file, "%ld\n", usage.ru_maxrss);
      std::fclose(file);
    }
  }
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    std::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
