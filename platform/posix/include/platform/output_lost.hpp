// SPDX-License-Identifier: MIT

// Output is lost when a write of standard output failed during the run (no space left, a
// file-size limit, a device error, a reader gone). It is thrown once the run has ended, so that
// the run itself goes as it would with a working output, and the program's entry reports it.
// It is a plain value, as the run's own exit is.
#pragma once

#include <cerrno>

namespace tevlan {

struct OutputLost {
  int error_number;  // the errno of the first write that failed

  // ReaderGone says that the reader stopped reading on purpose, as `| head` does, so the loss
  // has nothing to tell.
  [[nodiscard]] bool ReaderGone() const noexcept { return error_number == EPIPE; }
};

}  // namespace tevlan
