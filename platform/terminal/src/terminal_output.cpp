// SPDX-License-Identifier: MIT

#include "terminal_output.hpp"

#include "platform/descriptor_io.hpp"

namespace tevlan {

// Someone else may have made the shared descriptor non-blocking, and then the write waits until the
// terminal drains.
void WriteToTerminal(int fd, std::string_view bytes) noexcept {
  WriteAll(SystemStreamCalls(), fd, bytes);
}

}  // namespace tevlan
