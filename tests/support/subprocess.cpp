#include "subprocess.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_command.hpp"

namespace tevlan::testing {

namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
};

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool OutputIsPipe(OutputSink sink) {
  return sink == OutputSink::kCaptured || sink == OutputSink::kEarlyReader;
}

// Only async-signal-safe calls: the parent may have other threads.
[[noreturn]] void BecomeChild(char** argv, char** envp, int input, int output, OutputSink sink) {
  setsid();
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &default_action, nullptr);
  dup2(input, STDIN_FILENO);
  if (sink == OutputSink::kClosed) {
    close(STDOUT_FILENO);
  } else {
    dup2(output, STDOUT_FILENO);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::map<std::string, std::string>& environment, int timeout_ms) {
  ProcessOptions options;
  options.environment = environment;
  options.timeout_ms = timeout_ms;
  return RunProcessWith(program, input, options);
}

ProcessResult RunProcessWith(const std::string& program, const std::string& input,
                             const ProcessOptions& options) {
  // The child may end before it has read all its input; that must not end the test.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> env_strings;
  env_strings.reserve(options.environment.size());
  for (const auto& [name, value] : options.environment)
    env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = ProgramCommand(program);
  std::vector<char*> argv = ArgumentPointers(command);

  Pipe to_child;
  Pipe from_child;
  if (!OutputIsPipe(options.output)) CloseIfOpen(from_child.read_end);
  if (options.output == OutputSink::kFullDevice) {
    CloseIfOpen(from_child.write_end);
    from_child.write_end = open("/dev/full", O_WRONLY | O_CLOEXEC);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    BecomeChild(argv.data(), envp.data(), to_child.read_end, from_child.write_end, options.output);
  }
  CloseIfOpen(to_child.read_end);
  CloseIfOpen(from_child.write_end);
  fcntl(to_child.write_end, F_SETFL, O_NONBLOCK);

  ProcessResult result;
  if (input.empty()) CloseIfOpen(to_child.write_end);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  char buffer[65536];
  int status = 0;
  bool exited = false;
  while (!exited) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2];
    nfds_t count = 0;
    const bool reading = from_child.read_end >= 0;
    const bool writing = to_child.write_end >= 0;
    if (reading) fds[count++] = {from_child.read_end, POLLIN, 0};
    if (writing) fds[count++] = {to_child.write_end, POLLOUT, 0};
    // Without a pipe from the child its end shows only through waitpid, so look often.
    const int wait_ms = static_cast<int>(reading ? left.count() : std::min<long>(left.count(), 2));
    if (poll(fds, count, wait_ms) < 0 && errno != EINTR) break;
    const pollfd* input_poll = writing ? &fds[reading ? 1 : 0] : nullptr;
    if (input_poll != nullptr && (input_poll->revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(to_child.write_end, input.data() + result.input_taken,
                              input.size() - result.input_taken);
      if (n > 0) result.input_taken += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN) || result.input_taken == input.size()) {
        CloseIfOpen(to_child.write_end);
      }
    }
    if (reading && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = read(from_child.read_end, buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
        if (options.output == OutputSink::kEarlyReader &&
            result.output.size() >= options.early_reader_keeps) {
          CloseIfOpen(from_child.read_end);
        }
      } else if (n == 0 || errno != EINTR) {
        CloseIfOpen(from_child.read_end);
      }
    }
    if (from_child.read_end < 0) exited = waitpid(pid, &status, WNOHANG) == pid;
  }
  CloseIfOpen(to_child.write_end);
  CloseIfOpen(from_child.read_end);
  if (!exited) waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace tevlan::testing
