// SPDX-License-Identifier: MIT

#include "platform/stream_calls.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tevlan {
namespace {

class SystemCalls final : public StreamCalls {
 public:
  constexpr SystemCalls() = default;
  ssize_t Read(int fd, void* into, std::size_t size) override { return read(fd, into, size); }
  ssize_t Write(int fd, const void* bytes, std::size_t size) override {
    return write(fd, bytes, size);
  }
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    return poll(fds, count, timeout_ms);
  }
  int Queued(int fd, int& count) override { return ioctl(fd, FIONREAD, &count); }
};

}  // namespace

StreamCalls& SystemStreamCalls() noexcept {
  // Initialised before the program runs, so that even a signal handler's first use is safe.
  constinit static SystemCalls calls;
  return calls;
}

}  // namespace tevlan
