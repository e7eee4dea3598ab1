#include "posix_streams.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tevlan {

namespace {

// Past this much pending output a write is made at once; below it output waits for a read
// or the end of the run, so a whole redirected dialogue costs only a few system calls.
constexpr std::size_t kOutputBlock = 65536;

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

bool OneTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_rdev == second.st_rdev;
}

bool Echoes(int fd) {
  termios settings{};
  return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

}  // namespace

PosixStreams::PosixStreams(bool line_mode)
    : input_is_console_(!line_mode && IsTerminal(STDIN_FILENO)),
      output_is_console_(!line_mode && IsTerminal(STDOUT_FILENO)),
      line_mode_console_(line_mode && IsTerminal(STDIN_FILENO) && IsTerminal(STDOUT_FILENO)),
      input_echoed_on_output_(line_mode_console_ && OneTerminal(STDIN_FILENO, STDOUT_FILENO) &&
                              Echoes(STDIN_FILENO)) {
  output_.reserve(kOutputBlock);
}

PosixStreams::~PosixStreams() {
  Flush();
}

int PosixStreams::ReadByte() {
  if (input_begin_ == input_end_) {
    if (input_ended_) return -1;
    // Whoever feeds the input may be waiting to see the prompt first.
    Flush();
    ssize_t got = 0;
    do {
      got = read(STDIN_FILENO, input_.data(), input_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      input_ended_ = true;
      return -1;
    }
    input_begin_ = 0;
    input_end_ = static_cast<std::size_t>(got);
  }
  return input_[input_begin_++];
}

void PosixStreams::Write(std::string_view bytes) {
  output_.append(bytes);
  if (output_.size() >= kOutputBlock) Flush();
}

// A failed or short write is not an error of the run: what could not be written is dropped.
void PosixStreams::Flush() {
  std::size_t done = 0;
  while (done < output_.size()) {
    const ssize_t wrote = write(STDOUT_FILENO, output_.data() + done, output_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  output_.clear();
}

}  // namespace tevlan
