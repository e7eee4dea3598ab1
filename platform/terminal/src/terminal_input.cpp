// SPDX-License-Identifier: MIT

#include "terminal_input.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/device_error.hpp"

namespace tevlan {

TerminalInput ReadTerminal(StreamCalls& calls, int fd, std::span<char> into, int timeout_ms) {
  pollfd readable{fd, POLLIN, 0};
  const int ready = calls.Poll(&readable, 1, timeout_ms);
  if (ready < 0) {
    // EAGAIN means that the system could not set the wait up for now.
    if (errno == EINTR || errno == EAGAIN) return {.interrupted = true};
    throw DeviceError(errno);
  }
  if (ready == 0) return {};
  const bool hung_up = (readable.revents & POLLHUP) != 0;
  const ssize_t got = calls.Read(fd, into.data(), into.size());
  if (got >= 0) {
    return {.ready = true, .count = static_cast<std::size_t>(got), .hung_up = got == 0 && hung_up};
  }
  const int error = errno;
  if (error == EINTR) return {.interrupted = true};
  // Another reader of the terminal took the bytes first.
  if (error == EAGAIN || error == EWOULDBLOCK) return {};
  // A terminal whose other side has closed answers so.
  if (error == EIO && hung_up) return {.ready = true, .hung_up = true};
  throw DeviceError(error);
}

std::size_t TypedBeforeWait(StreamCalls& calls, int fd) noexcept {
  // A look first takes in the bytes still on their way to the terminal, as a wait would.
  pollfd readable{fd, POLLIN, 0};
  static_cast<void>(calls.Poll(&readable, 1, 0));
  int held = 0;
  if (calls.Queued(fd, held) != 0 || held < 0) return 0;
  return std::min(static_cast<std::size_t>(held), kLongestTypeAhead);
}

}  // namespace tevlan
