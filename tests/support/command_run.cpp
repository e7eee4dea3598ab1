// SPDX-License-Identifier: MIT

#include "command_run.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_command.hpp"

namespace tevlan::testing {

namespace {

// As the deleter of a unique_ptr it closes the file on every return path, and it is not called for
// the null pointer of a failed tmpfile.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// The child writes through a duplicate descriptor that shares this file's offset, so reading must
// first go back to the start. Appending by length keeps zero bytes.
std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  return text;
}

// The test's environment without the one variable that changes what the program writes.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The equals sign is part of the prefix, so a variable such as NO87X stays.
    if (!std::string_view(*entry).starts_with("NO87=")) entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace

// Input goes into a pipe before the fork and output into temporary files, so the parent only has
// to wait and then read back. When a setup step fails, the result returns as it was initialised.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, int timeout_ms) {
  CommandResult result;
  const TemporaryFile output(std::tmpfile());
  const TemporaryFile error(std::tmpfile());
  int input_pipe[2] = {-1, -1};
  if (!output || !error || pipe2(input_pipe, O_CLOEXEC) != 0) return result;
  // Nothing reads the pipe yet, so the input has to fit into its buffer.
  if (write(input_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    close(input_pipe[0]);
    close(input_pipe[1]);
    return result;
  }
  // With the only write end closed before the fork, the child meets end of file after the input.
  close(input_pipe[1]);

  // These vectors are built before the fork because allocating memory is not async-signal-safe.
  std::vector<std::string> command = ProgramCommand(program, arguments);
  std::vector<char*> argv = ArgumentPointers(command);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp = ArgumentPointers(environment);

  const int output_fd = fileno(output.get());
  const int error_fd = fileno(error.get());
  // Only async-signal-safe calls in the child: the test may have other threads.
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    // The copies made by dup2 lack the close-on-exec flag, so they survive execve while the pipe's
    // original descriptor closes.
    dup2(input_pipe[0], STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    dup2(error_fd, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // This is reached only when execve fails; _exit leaves the stdio buffers copied from the
    // parent unflushed.
    _exit(127);
  }
  if (pid < 0) {
    close(input_pipe[0]);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return result;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child, so no zombie remains.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A child ended by a signal has no exit status, so exit_code keeps its initial value.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  // The child's copy is gone, so what is still in the pipe is what it never read.
  fcntl(input_pipe[0], F_SETFL, O_NONBLOCK);
  char buffer[4096];
  // If the child took 2 of 5 bytes, this adds up to 3.
  for (ssize_t n = 0; (n = read(input_pipe[0], buffer, sizeof buffer)) > 0;)
    result.input_left += static_cast<std::size_t>(n);
  close(input_pipe[0]);
  result.output = ReadBack(output.get());
  result.error = ReadBack(error.get());
  return result;
}

}  // namespace tevlan::testing
