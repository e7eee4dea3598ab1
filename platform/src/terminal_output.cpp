#include "terminal_output.hpp"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace tevlan {

void WriteToTerminal(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone else made the shared descriptor non-blocking: wait until the terminal drains.
      pollfd writable{fd, POLLOUT, 0};
      if (poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return;
  }
}

}  // namespace tevlan
