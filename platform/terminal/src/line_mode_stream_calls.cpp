// SPDX-License-Identifier: MIT

#include "line_mode_stream_calls.hpp"

#include <algorithm>

#include "terminal_output.hpp"

namespace tevlan {

ssize_t LineModeStreamCalls::Read(int fd, void* into, std::size_t size) {
  ReshowAfterContinue();
  const ssize_t got = SystemStreamCalls().Read(fd, into, size);
  // The terminal has echoed the line read, and its line end begins a new line.
  if (got > 0 && std::string_view(static_cast<const char*>(into), static_cast<std::size_t>(got))
                         .find_first_of("\r\n") != std::string_view::npos) {
    line_begun_.clear();
  }
  return got;
}

ssize_t LineModeStreamCalls::Write(int fd, const void* bytes, std::size_t size) {
  ReshowAfterContinue();
  const ssize_t wrote = SystemStreamCalls().Write(fd, bytes, size);
  if (fd == output_fd_ && wrote > 0)
    Note(static_cast<const char*>(bytes), static_cast<std::size_t>(wrote));
  return wrote;
}

int LineModeStreamCalls::Poll(pollfd* fds, nfds_t count, int timeout_ms) {
  return SystemStreamCalls().Poll(fds, count, timeout_ms);
}

int LineModeStreamCalls::Queued(int fd, int& count) {
  return SystemStreamCalls().Queued(fd, count);
}

// This runs before a write too, because the line it continues was begun above the shell's lines.
void LineModeStreamCalls::ReshowAfterContinue() {
  if (!taken_back_.exchange(false)) return;
  WriteToTerminal(output_fd_, line_begun_);
}

void LineModeStreamCalls::Note(const char* bytes, std::size_t count) {
  std::string_view written(bytes, count);
  if (const std::size_t line_end = written.find_last_of("\r\n");
      line_end != std::string_view::npos) {
    line_begun_.clear();
    written.remove_prefix(line_end + 1);
  }
  line_begun_.append(written.substr(0, kLongestKept - std::min(kLongestKept, line_begun_.size())));
}

}  // namespace tevlan
