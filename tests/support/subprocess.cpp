// SPDX-License-Identifier: MIT

#include "subprocess.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_command.hpp"

namespace tevlan::testing {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An end is -1 while it is not open, also when pipe2 fails. There is no destructor: whoever holds
// a Pipe closes its ends with CloseIfOpen.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec drops the child's copies of both ends at execve. Without it the child would
    // hold the write end of its own input and wait forever for end of file.
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
};

// Setting the descriptor to -1 makes a second call harmless, and the loop in RunProcessWith reads
// -1 as "this end is done".
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The flag belongs to the open file description, not to the descriptor, so setting it before fork
// also changes what the child sees through its dup2 copy.
void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A file in the system's temporary directory, removed again with this object.
class TemporaryFile {
 public:
  // mkstemp writes the chosen name over the X characters. path_ is set after it succeeds, so on
  // failure it stays empty and the destructor removes nothing.
  explicit TemporaryFile(const std::string& contents) {
    std::string name = (std::filesystem::temp_directory_path() / "tevlan-test-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    path_ = name;
    std::string_view rest = contents;
    // write may take less than it was given, so the rest is offered again until nothing is left or
    // a write fails.
    while (!rest.empty()) {
      const ssize_t wrote = write(fd, rest.data(), rest.size());
      if (wrote <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    close(fd);
  }
  ~TemporaryFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  // A copy would hold the same path, and the first of the two destroyed would remove the file
  // under the other.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Opening by path gives a new file offset at 0, independent of earlier descriptors for the same
  // file.
  [[nodiscard]] int Open(int flags) const { return open(path_.c_str(), flags | O_CLOEXEC); }
  [[nodiscard]] std::string Contents() const {
    std::string contents;
    const int fd = Open(O_RDONLY);
    if (fd < 0) return contents;
    char buffer[65536];
    for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0;)
      contents.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return contents;
  }

 private:
  std::string path_;
};

// For the other sinks RunProcessWith closes both pipe ends and may put another descriptor in the
// write end's place.
bool OutputIsPipe(OutputSink sink) {
  return sink == OutputSink::kCaptured || sink == OutputSink::kEarlyReader ||
         sink == OutputSink::kNoReader;
}

// What the child's descriptors 0, 1 and 2 become (-1: closed), and its file-size limit.
struct ChildSetup {
  int input = -1;
  int output = -1;
  int error = -1;
  std::optional<rlim_t> file_size_limit;
};

// Only async-signal-safe calls: the parent may have other threads.
[[noreturn]] void BecomeChild(char** argv, char** envp, const ChildSetup& setup) {
  // A session of its own takes the child away from the test's terminal and process group, so a
  // Ctrl-C typed there is not sent to it.
  setsid();
  // An ignored signal stays ignored across execve, and RunProcessWith ignores SIGPIPE in the
  // parent. Without this reset the program would see a failed write where it should be ended by
  // the signal.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &default_action, nullptr);
  sigaction(SIGXFSZ, &default_action, nullptr);
  if (setup.input >= 0) {
    // The copy made by dup2 does not carry close-on-exec, so it outlives execve while the original
    // goes.
    dup2(setup.input, STDIN_FILENO);
  } else {
    close(STDIN_FILENO);
  }
  if (setup.output >= 0) {
    dup2(setup.output, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  if (setup.error >= 0) dup2(setup.error, STDERR_FILENO);
  if (setup.file_size_limit) {
    // The soft and hard limits are equal, so an unprivileged program cannot raise its limit again.
    const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // execve returns only when it fails. _exit then leaves without running the exit handlers or
  // flushing the stdio buffers copied from the parent.
  execve(argv[0], argv, envp);
  _exit(127);
}

// A past moment gives 0, because poll takes a negative timeout as "wait without end". Fractions
// are cut off: 4.7 ms left gives 4.
int MillisecondsUntil(Clock::time_point moment) {
  const auto left = std::chrono::duration_cast<milliseconds>(moment - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::map<std::string, std::string>& environment, int timeout_ms) {
  ProcessOptions options;
  options.environment = environment;
  options.timeout_ms = timeout_ms;
  return RunProcessWith(program, options, input);
}

// Everything the child needs is built before fork, because the child may make only
// async-signal-safe calls. One poll loop then feeds the input, collects the output and reaps the
// child, so neither side can block the other on a full pipe.
ProcessResult RunProcessWith(const std::string& program, const ProcessOptions& options,
                             const std::string& input) {
  // The child may end before it has read all its input; that must not end the test.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> env_strings;
  env_strings.reserve(options.environment.size());
  // The entry "A" with value "1" becomes "A=1". The child gets these entries alone and inherits
  // nothing from the test's environment. The pointers taken below need the strings to stay where
  // they are until fork.
  for (const auto& [name, value] : options.environment)
    env_strings.push_back(name + '=' += value);
  std::vector<char*> envp;
  envp.reserve(env_strings.size() + 1);
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = ProgramCommand(program, options.arguments);
  std::vector<char*> argv = ArgumentPointers(command);

  ChildSetup setup{.file_size_limit = options.file_size_limit};
  Pipe to_child;
  // With both ends at -1 the loop below has nothing to write, and setup.input stays -1 unless a
  // branch below sets it.
  if (options.input_source != InputSource::kPipe) {
    CloseIfOpen(to_child.read_end);
    CloseIfOpen(to_child.write_end);
  }
  std::optional<TemporaryFile> input_file;
  int input_fd = -1;  // This is this process's own descriptor for the child's input.
  if (options.input_source == InputSource::kPipe) {
    if (options.input_nonblocking) SetNonBlocking(to_child.read_end);
    setup.input = to_child.read_end;
  } else if (options.input_source == InputSource::kFile) {
    input_file.emplace(input);
    // This descriptor stays open in the parent, because its offset is read after the child has
    // ended.
    input_fd = input_file->Open(O_RDONLY);
    setup.input = input_fd;
  } else if (options.input_source == InputSource::kDirectory) {
    input_fd =
        open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    setup.input = input_fd;
  }

  Pipe from_child;
  if (!OutputIsPipe(options.output)) {
    CloseIfOpen(from_child.read_end);
    CloseIfOpen(from_child.write_end);
  }
  std::optional<TemporaryFile> output_file;
  // The write end stands for whatever the child's output goes to, pipe or not, so a single close
  // after fork covers these cases.
  if (options.output == OutputSink::kFullDevice) {
    from_child.write_end = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (options.output == OutputSink::kFile || options.output == OutputSink::kReadOnly) {
    output_file.emplace("");
    // For kReadOnly the file is opened for reading, so the child has a valid descriptor on which
    // writes fail.
    from_child.write_end =
        output_file->Open(options.output == OutputSink::kFile ? O_WRONLY : O_RDONLY);
  } else if (options.output == OutputSink::kNoReader) {
    // With the read end gone before fork, the child's first write finds a pipe without a reader.
    CloseIfOpen(from_child.read_end);
  }
  // Nothing reads yet and the write end still blocks, so the prefill must fit into the pipe. It
  // must also come before the switch to non-blocking.
  if (options.output_prefill > 0) {
    // Read back with the child's output: the pipe is empty, so it takes all of them now.
    const std::string prefill(options.output_prefill, 'p');
    if (write(from_child.write_end, prefill.data(), prefill.size()) !=
        static_cast<ssize_t>(prefill.size())) {
      throw std::system_error(errno, std::generic_category(), "prefilling the output pipe");
    }
  }
  if (options.output_nonblocking) SetNonBlocking(from_child.write_end);
  if (options.output != OutputSink::kClosed) setup.output = from_child.write_end;

  // A pipe, which no file-size limit cuts short, read once the child has ended: what the
  // program says there is far less than the pipe holds.
  Pipe from_child_errors;
  // The read end stays open without a writer, so the read at the end finds end of file and
  // result.error stays empty.
  if (options.error_to_full_device) {
    CloseIfOpen(from_child_errors.write_end);
    from_child_errors.write_end = open("/dev/full", O_WRONLY | O_CLOEXEC);
  }
  setup.error = from_child_errors.write_end;

  const pid_t pid = fork();
  if (pid == 0) BecomeChild(argv.data(), envp.data(), setup);
  // The parent must give up the child's ends. While it held the output's write end, reading would
  // not reach end of file; while it held the input's read end, writing to an ended child would not
  // fail.
  CloseIfOpen(to_child.read_end);
  CloseIfOpen(from_child.write_end);
  // A blocking write of a long input could hang while the child itself waits for its full output
  // pipe to be read.
  if (to_child.write_end >= 0) SetNonBlocking(to_child.write_end);
  CloseIfOpen(from_child_errors.write_end);

  ProcessResult result;
  // With nothing to write, closing now gives the child end of file at once, without waiting for
  // the input delay.
  if (input.empty()) CloseIfOpen(to_child.write_end);
  const auto start = Clock::now();
  const auto deadline = start + milliseconds(options.timeout_ms);
  auto write_at = start + milliseconds(options.input_delay_ms);
  const auto read_at = start + milliseconds(options.output_delay_ms);
  char buffer[65536];
  int status = 0;
  bool exited = false;
  while (!exited) {
    const auto now = Clock::now();
    // `exited` stays false here, so the blocking waitpid after the loop reaps the killed child.
    if (now >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    const bool reading = from_child.read_end >= 0;
    const bool writing = to_child.write_end >= 0;
    // Until its moment has come a pipe is left out of poll, and the wait is shortened to end then.
    // The 1 ms added makes up for the fraction MillisecondsUntil cuts off, which would otherwise
    // wake the loop too early.
    const bool write_now = writing && now >= write_at;
    const bool read_now = reading && now >= read_at;
    pollfd fds[2];
    nfds_t count = 0;
    int wait_ms = MillisecondsUntil(deadline);
    if (read_now) fds[count++] = {from_child.read_end, POLLIN, 0};
    if (write_now) fds[count++] = {to_child.write_end, POLLOUT, 0};
    if (writing && !write_now) wait_ms = std::min(wait_ms, MillisecondsUntil(write_at) + 1);
    if (reading && !read_now) wait_ms = std::min(wait_ms, MillisecondsUntil(read_at) + 1);
    // Without a pipe from the child its end shows only through waitpid, so look often.
    if (!reading) wait_ms = std::min(wait_ms, 2);
    if (poll(fds, count, wait_ms) < 0 && errno != EINTR) break;
    // The output's entry comes first when present, so the input's entry is at index 1 with it and
    // at index 0 without it.
    const pollfd* input_poll = write_now ? &fds[read_now ? 1 : 0] : nullptr;
    if (input_poll != nullptr && (input_poll->revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      // An input of 10 bytes with a chunk of 4 goes out as 4, 4 and 2, with input_pause_ms between
      // them. A chunk of 0 sets no limit.
      std::size_t size = input.size() - result.input_taken;
      if (options.input_chunk != 0) size = std::min(size, options.input_chunk);
      const ssize_t n = write(to_child.write_end, input.data() + result.input_taken, size);
      if (n > 0) {
        result.input_taken += static_cast<std::size_t>(n);
        write_at = Clock::now() + milliseconds(options.input_pause_ms);
      }
      // EAGAIN leaves the pipe open for another try; other errors, such as a reader that has gone,
      // end the writing. After the last byte the close gives the child its end of file.
      if ((n < 0 && errno != EAGAIN) || result.input_taken == input.size()) {
        CloseIfOpen(to_child.write_end);
      }
    }
    if (read_now && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = read(from_child.read_end, buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
        // One read may bring more than early_reader_keeps, and what it brought beyond that is kept
        // too.
        if (options.output == OutputSink::kEarlyReader &&
            result.output.size() >= options.early_reader_keeps) {
          CloseIfOpen(from_child.read_end);
        }
      } else if (n == 0 || errno != EINTR) {
        CloseIfOpen(from_child.read_end);
      }
    }
    // The child is reaped only after its output pipe is closed on this side, so output still in
    // the pipe when it ends is not lost.
    if (from_child.read_end < 0) exited = waitpid(pid, &status, WNOHANG) == pid;
  }
  CloseIfOpen(to_child.write_end);
  CloseIfOpen(from_child.read_end);
  // This is reached with the child unreaped after a timeout or a failed poll, and it waits until
  // the child ends.
  if (!exited) waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (options.input_source == InputSource::kFile) {
    // The child read through the same open file, so its offset is how far it read.
    const off_t offset = lseek(input_fd, 0, SEEK_CUR);
    result.input_taken = offset < 0 ? 0 : static_cast<std::size_t>(offset);
  }
  CloseIfOpen(input_fd);
  // The file is read by its path from the start, while output_file still exists; its destructor
  // removes it on return.
  if (output_file) result.output = output_file->Contents();
  if (from_child_errors.read_end >= 0) {
    // If some process still held the write end, a blocking read would wait for it; this way the
    // loop stops when the pipe is empty.
    SetNonBlocking(from_child_errors.read_end);
    for (ssize_t n = 0; (n = read(from_child_errors.read_end, buffer, sizeof buffer)) > 0;)
      result.error.append(buffer, static_cast<std::size_t>(n));
    CloseIfOpen(from_child_errors.read_end);
  }
  return result;
}

}  // namespace tevlan::testing
