// SPDX-License-Identifier: MIT

// The run-time environment of one run keeps the run's record, reports errors, writes the
// environment's texts and holds the one termination sequence.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/exit_status.hpp"
#include "platform/platform.hpp"
#include "runtime/error_code.hpp"
#include "runtime/message_number.hpp"
#include "runtime/run_state.hpp"

namespace tevlan {

// Termination asks these questions of the console through an interface, because the console
// lies above this layer.
class TerminationConsole {
 public:
  virtual ~TerminationConsole() = default;
  [[nodiscard]] virtual bool InputRedirected() const = 0;
  [[nodiscard]] virtual bool OutputRedirected() const = 0;
  [[nodiscard]] virtual bool ScreenUsed() const = 0;
  // Gives the cursor back the shape it had at start.
  virtual void RestoreCursor() = 0;
};

class Runtime {
 public:
  explicit Runtime(Platform& platform) : platform_(platform) {}

  [[nodiscard]] Platform& platform() { return platform_; }
  [[nodiscard]] RunState& state() { return state_; }
  void AttachConsole(TerminationConsole& console) { console_ = &console; }
  // How long the key prompt lets the keyboard settle before it discards what was typed ahead.
  void SetKeyPromptPause(std::chrono::milliseconds pause) { key_prompt_pause_ = pause; }

  // ReportError ends a raised error that nothing trapped: it writes the report and terminates
  // with exit code 0. A fatal fault has its own form of report and exit code 255.
  [[noreturn]] void ReportError(ErrorCode code);

  // The environment's own texts go out through the platform's character output.
  void WriteStandardOutput(std::string_view text);
  void WriteMessage(MessageNumber number);

  // Every run that ends normally ends here. Terminate finishes the run's output and throws
  // ProgramExit; both throw from their caller's own frame, so that the unwinding, which
  // costs thousands of instructions a frame, has fewer frames to go through.
  [[noreturn, gnu::always_inline]] void EndProgram() {
    state_.error_code.reset();
    Terminate(kExitSuccess);
  }
  [[noreturn]] void BreakAtPrompt();
  [[noreturn, gnu::always_inline]] void Terminate(int exit_code) {
    FinishTermination();
    throw ProgramExit{exit_code};
  }

 private:
  void FinishTermination();
  void KeyPrompt();
  [[nodiscard]] bool EitherStreamRedirected() const;
  void WriteLocation(FailingPoint point);

  Platform& platform_;
  RunState state_;
  TerminationConsole* console_ = nullptr;
  std::chrono::milliseconds key_prompt_pause_{100};
};

// RunProgram carries out the whole run, from start-up through the program to its end, and
// returns the exit code.
struct Program {
  std::function<void()> init_console;  // This takes the console's state at start.
  std::function<void()> main;          // This is the program's own procedure.
};
[[nodiscard]] int RunProgram(Runtime& runtime, const Program& program);

}  // namespace tevlan
