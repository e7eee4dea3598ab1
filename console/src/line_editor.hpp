// The line editor of the input statement: reads keys from the keyboard, or bytes from
// redirected standard input, until a line is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console_output.hpp"
#include "edit_keys.hpp"
#include "line_buffer.hpp"
#include "line_echo.hpp"
#include "runtime/error_code.hpp"

namespace tevlan::detail {

class LineEditor {
 public:
  // `after_carriage_return` is what redirected input carries from one line to the next: a line
  // feed right after the carriage return that ended the line before belongs to that line end.
  LineEditor(Console& console, bool& after_carriage_return);

  // The accepted line, already copied to redirected standard output. A break ends the run
  // (ProgramExit); the end of redirected input raises error 62, and input that cannot be read
  // raises error 57; the text read is lost.
  [[nodiscard]] std::string ReadLine();

 private:
  static constexpr std::size_t kMaxPending = 16;

  [[nodiscard]] bool KeyWaiting();
  // None when redirected input has ended.
  [[nodiscard]] std::optional<EditKey> NextKey();
  [[nodiscard]] EditKey NextKeyboardKey();
  [[nodiscard]] std::optional<EditKey> NextRedirectedKey();

  void Gather(std::uint8_t character);
  void PutInPending();
  void PutIn(bool fitted);
  // True when the command completes the line.
  bool Act(EditCommand command);
  [[noreturn]] void Break();
  // The cursor to the end of what was read, then run-time error `error`.
  [[noreturn]] void InputEnded(ErrorCode error);
  void CopyToRedirectedOutput();
  void Bell();

  Console& console_;
  bool& after_carriage_return_;
  bool from_keyboard_;
  LineBuffer line_;
  LineEcho echo_;
  std::string pending_;
};

}  // namespace tevlan::detail
