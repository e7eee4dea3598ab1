// SPDX-License-Identifier: MIT

#include "platform/descriptor_io.hpp"

#include <cerrno>

#include <fcntl.h>

#include "platform/device_error.hpp"

namespace tevlan {
namespace {

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

bool IsOpen(int fd) noexcept {
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

bool WaitUntilReady(StreamCalls& calls, int fd, short events) noexcept {
  pollfd ready{fd, events, 0};
  for (;;) {
    if (calls.Poll(&ready, 1, -1) >= 0) return true;
    // EAGAIN means that the system could not set the wait up for now.
    if (errno != EINTR && errno != EAGAIN) return false;
  }
}

std::size_t ReadWaiting(StreamCalls& calls, int fd, std::span<char> into) {
  for (;;) {
    const ssize_t got = calls.Read(fd, into.data(), into.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    const int error = errno;
    if (error == EINTR) continue;
    if (!WouldBlock(error)) throw DeviceError(error);
    if (!WaitUntilReady(calls, fd, POLLIN)) throw DeviceError(errno);
  }
}

std::string_view WriteUntilRefused(StreamCalls& calls, int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t wrote = calls.Write(fd, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && WouldBlock(errno) && WaitUntilReady(calls, fd, POLLOUT)) continue;
    // A write of nothing at all, which no descriptor that can take bytes gives, leaves no
    // error of its own.
    if (wrote == 0) errno = EIO;
    return bytes;
  }
  return bytes;
}

void WriteAll(StreamCalls& calls, int fd, std::string_view bytes) noexcept {
  static_cast<void>(WriteUntilRefused(calls, fd, bytes));
}

}  // namespace tevlan
