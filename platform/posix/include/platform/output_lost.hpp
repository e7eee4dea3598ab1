// Output that could not be written: a write of standard output failed during the run (no
// space left, a file-size limit, a device error, a reader gone). Thrown once the run has ended,
// so that the run itself goes as it would with a working output.
#pragma once

#include <system_error>

namespace tevlan {

class OutputLost : public std::system_error {
 public:
  // `error_number`: the errno of the first write that failed.
  explicit OutputLost(int error_number)
      : std::system_error(error_number, std::generic_category(), "standard output") {}

  // The reader stopped reading on purpose, as `| head` does: a loss with nothing to tell.
  [[nodiscard]] bool ReaderGone() const noexcept { return code() == std::errc::broken_pipe; }
};

}  // namespace tevlan
