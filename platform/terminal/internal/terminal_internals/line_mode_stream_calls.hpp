// SPDX-License-Identifier: MIT

// The standard streams make these calls where standard output is a terminal in line mode. A
// stop gives the terminal to the shell with the line being typed dropped from the terminal's
// own line buffer, and the shell writes its own lines below. After the continue, the line the
// program had begun (the prompt of the answer being typed) is written again, so that the
// answer is typed anew after it.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/stream_calls.hpp"

namespace tevlan {

class LineModeStreamCalls final : public StreamCalls {
 public:
  // `output_fd` is the terminal; `taken_back` is set when the terminal is taken back after a
  // stop.
  LineModeStreamCalls(int output_fd, std::atomic<bool>& taken_back)
      : output_fd_(output_fd), taken_back_(taken_back) {}

  ssize_t Read(int fd, void* into, std::size_t size) override;
  ssize_t Write(int fd, const void* bytes, std::size_t size) override;
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override;
  int Queued(int fd, int& count) override;

 private:
  void ReshowAfterContinue();
  void Note(const char* bytes, std::size_t count);

  // A line that long is no prompt, so only its start is kept.
  static constexpr std::size_t kLongestKept = 1024;

  int output_fd_;
  std::atomic<bool>& taken_back_;
  // This holds what has been written since the last line end, written or read.
  std::string line_begun_;
};

}  // namespace tevlan
