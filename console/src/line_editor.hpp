// SPDX-License-Identifier: MIT

// The line editor of the input statement reads keys from the keyboard, or bytes from
// redirected standard input, until a line is accepted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_output.hpp"
#include "edit_keys.hpp"
#include "line_buffer.hpp"
#include "line_echo.hpp"
#include "platform/keyboard.hpp"
#include "platform/standard_streams.hpp"
#include "platform/text_screen.hpp"
#include "runtime/error_code.hpp"
#include "runtime/runtime.hpp"

namespace tevlan::detail {

// The editor reads the line from the console's keyboard, or from standard input when it is
// redirected, and shows the echo on the screen.
struct EditorDevices {
  Keyboard& keyboard;
  TextScreen& screen;
  StandardStreams& streams;
};

// This says what is left to do once a command has acted on the line.
enum class AfterCommand : std::uint8_t {
  // The command changed nothing that shows, or has shown it itself.
  kNothing,
  // The line has changed, so the echo draws it anew.
  kRedraw,
  // The line is complete, so it is drawn anew and then handed over.
  kAcceptLine,
};

class LineEditor {
 public:
  // `after_carriage_return` is what redirected input carries from one line to the next: a line
  // feed right after the carriage return that ended the line before belongs to that line end.
  // A break ends the run through `runtime`.
  LineEditor(Console& console, EditorDevices devices, Runtime& runtime,
             bool& after_carriage_return);

  // TakeLineAtHand takes a whole line that redirected input has at hand, its characters and its
  // line end, at once, where nothing is echoed and the line holds them all, copies it to
  // redirected standard output and gives its characters as they stand in the input, valid
  // until the streams are next read; otherwise it takes nothing and gives none. The line is
  // then the same as an editor's ReadLine would give, so an editor is made only where it gives
  // none.
  [[nodiscard]] static std::optional<std::string_view> TakeLineAtHand(Console& console,
                                                                      StandardStreams& streams,
                                                                      bool& after_carriage_return);

  // ReadLine returns the accepted line, already copied to redirected standard output. A break
  // ends the run (ProgramExit); the end of redirected input raises error 62, and input that
  // cannot be read raises error 57; the text read is lost.
  // The line stays valid while the editor lives.
  [[nodiscard]] std::string_view ReadLine();

 private:
  static constexpr std::size_t kMaxPending = 16;

  // EditLine takes keys until one accepts the line.
  void EditLine();
  [[nodiscard]] bool KeyWaiting();
  // NextKey gives none when redirected input has ended.
  [[nodiscard]] std::optional<EditKey> NextKey();
  [[nodiscard]] EditKey NextKeyboardKey();
  [[nodiscard]] std::optional<EditKey> NextRedirectedKey();
  // A lost terminal ends the line as a user at it could. Where there is a console keyboard, its
  // user has gone and the run ends as at a break; with none there never was anyone to type,
  // and the line is accepted as it stands, so that nothing waits for ever.
  [[nodiscard]] EditCommand LostTerminal() const;

  // GatherAtHand gathers the characters that redirected input has at hand up to the next byte
  // that is a command, all at once. Only where nothing is echoed, because the echo shows the
  // cursor at every key.
  void GatherAtHand();
  void GatherRun(std::string_view run);
  void Gather(std::uint8_t character);
  [[nodiscard]] std::string_view Pending() const { return {pending_.data(), pending_size_}; }
  void PutInPending();
  void PutIn(bool fitted);
  [[nodiscard]] AfterCommand Act(EditCommand command);
  [[noreturn]] void Break();
  // InputEnded brings the cursor to the end of what was read and then raises run-time error
  // `error`.
  [[noreturn]] void InputEnded(ErrorCode error);
  void CopyToRedirectedOutput(std::string_view line);
  void Bell();
  void Bells(std::size_t count);

  Console& console_;
  EditorDevices devices_;
  Runtime& runtime_;
  bool& after_carriage_return_;
  bool from_keyboard_;
  LineBuffer line_;
  LineEcho echo_;
  bool gathers_at_hand_;
  // The keys gathered since the last group went in; only the first pending_size_ are read.
  std::array<char, kMaxPending> pending_;
  std::size_t pending_size_ = 0;
};

}  // namespace tevlan::detail
