// The run-time environment of one run: the run's record, raising and reporting errors, the
// texts of the environment and the one termination sequence.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/platform.hpp"
#include "runtime/error_code.hpp"
#include "runtime/message_number.hpp"
#include "runtime/run_state.hpp"

namespace tevlan {

// What termination asks of the console, which lies above this layer.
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

  // The untrapped end of a raised error: the report, then termination with exit code 0; for a
  // fatal fault its own form of report and exit code 255.
  [[noreturn]] void ReportError(ErrorCode code);

  // Characters of the environment's own texts, through the platform's character output.
  void WriteStandardOutput(std::string_view text);
  void WriteMessage(MessageNumber number);

  [[noreturn]] void EndProgram();
  [[noreturn]] void BreakAtPrompt();
  [[noreturn]] void Terminate(int exit_code);

 private:
  void KeyPrompt();
  [[nodiscard]] bool EitherStreamRedirected() const;
  void WriteLocation(FailingPoint point);

  Platform& platform_;
  RunState state_;
  TerminationConsole* console_ = nullptr;
  std::chrono::milliseconds key_prompt_pause_{100};
};

// The whole run: start-up, the program, and its end. Returns the exit code.
struct Program {
  std::function<void()> init_console;  // takes the console's state at start
  std::function<void()> main;          // the program's own procedure
};
[[nodiscard]] int RunProgram(Runtime& runtime, const Program& program);

}  // namespace tevlan
