// SPDX-License-Identifier: MIT

// The run keeps its own record here, and termination reads it.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/error_code.hpp"

namespace tevlan {

// A failing point says where in the program a run-time error was raised; the error report
// shows it as SSSS:OOOO.
struct FailingPoint {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct RunState {
  // The code is empty while nothing is reported, and kBreakCode after a break.
  std::optional<ErrorCode> error_code;
  bool terminating = false;
  // This names the program statement running now, and is empty until the first one runs.
  std::optional<FailingPoint> failing_point;
};

// Terminate throws this once the run is over, and main returns its exit code.
struct ProgramExit {
  int exit_code;
};

}  // namespace tevlan
