// Output that could not be written: a write of standard output failed during the run (no
// space left, a file-size limit, a device error, a reader gone). Thrown once the run has ended,
// so that the run itself goes as it would with a working output; the program's entry reports
// it. A plain value, as the run's own exit is: a class with virtual functions would add
// words for the start-up of every run to relocate.
#pragma once

#include <cerrno>

namespace tevlan {

struct OutputLost {
  int error_number;  // of the first write that failed

  // The reader stopped reading on purpose, as `| head` does: a loss with nothing to tell.
  [[nodiscard]] bool ReaderGone() const noexcept { return error_number == EPIPE; }
};

}  // namespace tevlan
