// SPDX-License-Identifier: MIT

// The calls that move bytes through a descriptor and wait on one sit behind an interface, so
// that a test can interrupt, refuse, cut short or fail any single one of them.
#pragma once

#include <cstddef>

#include <poll.h>
#include <sys/types.h>

namespace tevlan {

// Each call returns what the system call returns, and a failure leaves its error in errno.
class StreamCalls {
 public:
  virtual ssize_t Read(int fd, void* into, std::size_t size) = 0;
  virtual ssize_t Write(int fd, const void* bytes, std::size_t size) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms) = 0;
  // Queued puts into `count` how many bytes `fd` holds for reading (the FIONREAD request).
  virtual int Queued(int fd, int& count) = 0;

 protected:
  // Nothing is deleted through this interface, so the system's calls need no destructor.
  ~StreamCalls() = default;
};

// SystemStreamCalls gives the system's own calls. They keep no state, so a signal handler may
// use them too.
[[nodiscard]] StreamCalls& SystemStreamCalls() noexcept;

}  // namespace tevlan
