#include "posix_streams.hpp"

#include <cerrno>

#include <unistd.h>

namespace tevlan {

namespace {

// Past this much pending output a write is made at once; below it output waits for a read
// or the end of the run, so a whole redirected dialogue costs only a few system calls.
constexpr std::size_t kOutputBlock = 65536;

}  // namespace

PosixStreams::PosixStreams()
    : input_is_console_(isatty(STDIN_FILENO) == 1), output_is_console_(isatty(STDOUT_FILENO) == 1) {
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
