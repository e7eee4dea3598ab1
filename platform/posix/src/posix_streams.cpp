// SPDX-License-Identifier: MIT

#include "platform/posix_streams.hpp"

#include <algorithm>

#include <termios.h>
#include <unistd.h>

#include "platform/descriptor_io.hpp"
#include "platform/terminal_identity.hpp"

namespace tevlan {

namespace {

bool Echoes(int fd) {
  termios settings{};
  return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

}  // namespace

PosixStreams::PosixStreams(bool line_mode)
    : PosixStreams(line_mode, SystemStreamCalls(), STDIN_FILENO, STDOUT_FILENO) {}

PosixStreams::PosixStreams(bool line_mode, StreamCalls& calls, int input_fd, int output_fd)
    : calls_(calls),
      input_fd_(input_fd),
      sink_(calls, output_fd),
      input_is_console_(!line_mode && IsTerminal(input_fd)),
      output_is_console_(!line_mode && IsTerminal(output_fd)),
      line_mode_console_(line_mode && IsTerminal(input_fd) && IsTerminal(output_fd)),
      input_echoed_on_output_(line_mode_console_ && SameTerminal(input_fd, output_fd) &&
                              Echoes(input_fd)),
      output_(std::make_unique_for_overwrite<char[]>(kOutputBlock)) {
  EmptyOutput();
}

PosixStreams::~PosixStreams() {
  Flush();
}

int PosixStreams::ReadByte() {
  if (input_begin_ == input_end_) {
    if (input_ended_) return -1;
    // Whoever feeds the input may be waiting to see the prompt first.
    Flush();
    const std::size_t got = ReadWaiting(calls_, input_fd_, input_);
    if (got == 0) {
      input_ended_ = true;
      return -1;
    }
    input_begin_ = 0;
    input_end_ = got;
  }
  return static_cast<unsigned char>(input_[input_begin_++]);
}

// These bytes fill the block, which goes out from where it stands. What is left of them starts
// the next block, or goes out as it is when it would fill that one too.
void PosixStreams::WriteBlock(std::string_view last_bytes) {
  const std::size_t room = RoomLeft();
  std::copy_n(last_bytes.data(), room, room_.next);
  sink_.Write(std::string_view(output_.get(), kOutputBlock));
  EmptyOutput();
  last_bytes.remove_prefix(room);
  if (last_bytes.size() >= kOutputBlock) {
    sink_.Write(last_bytes);
    return;
  }
  std::copy_n(last_bytes.data(), last_bytes.size(), room_.next);
  room_.next += last_bytes.size();
}

// A failed write is not an error of the run. What could not be written is dropped, and only
// the end of the run reports it.
void PosixStreams::Flush() {
  sink_.Write(std::string_view(output_.get(), OutputLength()));
  EmptyOutput();
}

void PosixStreams::Close() {
  Flush();
  sink_.ThrowIfLost();
}

}  // namespace tevlan
