// The run's own record, read by termination.
#pragma once

#include <cstdint>
#include <optional>

namespace tevlan {

// Where in the program a run-time error was raised: shown as SSSS:OOOO in the error report.
struct FailingPoint {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct RunState {
  std::uint16_t error_code = 0;  // 0 while nothing is reported; 0x800D after a break
  bool terminating = false;
  // The program statement running now; empty until the program's first statement.
  std::optional<FailingPoint> failing_point;
};

inline constexpr std::uint16_t kBreakCode = 0x800D;

// Thrown by Terminate: the run is over and main returns this exit code.
struct ProgramExit {
  int exit_code;
};

}  // namespace tevlan
