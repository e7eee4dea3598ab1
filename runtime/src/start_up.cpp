// SPDX-License-Identifier: MIT

#include <string>

#include "platform/control_codes.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/runtime.hpp"

namespace tevlan {

namespace {

// A value of NO87 is shown, without its leading blanks, as the run's first line, and the run
// computes in software whatever its value.
void FloatingPointStart(Runtime& runtime) {
  const std::optional<std::string> value = runtime.platform().process.Environment("NO87");
  if (value) {
    const std::size_t first = value->find_first_not_of(' ');
    if (first != std::string::npos) {
      runtime.WriteStandardOutput(std::string_view(*value).substr(first));
      runtime.WriteStandardOutput(control_code::kLineEnd);
    }
  }
  UseSoftwareArithmetic(value.has_value());
  FpReset();
}

// The floating-point stop makes the hardware the arithmetic again once the run has ended,
// whatever the run chose, so that nothing of one run reaches the next in the same process.
class FloatingPointSession {
 public:
  FloatingPointSession() = default;
  ~FloatingPointSession() { UseSoftwareArithmetic(false); }
  FloatingPointSession(const FloatingPointSession&) = delete;
  FloatingPointSession& operator=(const FloatingPointSession&) = delete;
};

[[noreturn]] void StartAndRun(Runtime& runtime, const Program& program) {
  try {
    runtime.state() = RunState{};
    FpReset();
    FloatingPointStart(runtime);
    program.init_console();
    runtime.state() = RunState{};
    FpReset();
    program.main();
    runtime.EndProgram();
  } catch (const RunTimeError& error) {
    runtime.ReportError(error.code());
  }
}

}  // namespace

int RunProgram(Runtime& runtime, const Program& program) {
  const FloatingPointSession session;
  try {
    StartAndRun(runtime, program);
  } catch (const ProgramExit& exit) {
    return exit.exit_code;
  }
}

}  // namespace tevlan
