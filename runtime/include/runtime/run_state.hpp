// The run's own record, read by termination.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/error_code.hpp"

namespace tevlan {

// Where in the program a run-time error was raised: shown as SSSS:OOOO in the error report.
struct FailingPoint {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct RunState {
  // None while nothing is reported; kBreakCode after a break.
  std::optional<ErrorCode> error_code;
  bool terminating = false;
  // The program statement running now; empty until the program's first statement.
  std::optional<FailingPoint> failing_point;
};

// Thrown by Terminate: the run is over and main returns this exit code.
struct ProgramExit {
  int exit_code;
};

}  // namespace tevlan
