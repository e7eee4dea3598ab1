// SPDX-License-Identifier: MIT

// The input statement writes a prompt, reads one line typed and edited with the line editor
// and scans its fields. It then either holds the values for the caller or refuses the line and
// asks again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console_output.hpp"
#include "runtime/error_code.hpp"
#include "runtime/message_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/single.hpp"

namespace tevlan {

// The caller lays the descriptor down as a count (16-bit, low byte first), the flags and one
// type code a variable. Only single variables (type code 4) are read, at most
// kMaxInputVariables of them; any other descriptor is a fault of the caller
// (std::invalid_argument).
struct InputDescriptor {
  std::span<const std::uint8_t> bytes;
};
inline constexpr std::uint8_t kNoQuestionMark = 1;
inline constexpr std::uint8_t kNoLineEnd = 2;
inline constexpr std::size_t kMaxInputVariables = 16;

// What a valid descriptor says: its flags and how many variables it reads.
struct InputLayout {
  std::uint8_t flags = 0;
  std::size_t variables = 0;
};

// The solver's descriptor asks for one single and has both "? " and the line end written.
inline constexpr std::array<std::uint8_t, 4> kOneSingleDescriptor = {0x02, 0x00, 0x00, 0x04};

class PromptedInput {
 public:
  // The line is read from the keyboard or standard input of `runtime`'s platform and echoed
  // on its screen; a break ends the run through `runtime`.
  PromptedInput(Console& console, Runtime& runtime) : console_(console), runtime_(runtime) {}

  // InputStart returns only with an accepted line. A break ends the run (ProgramExit); the end of
  // redirected input raises error 62 (RunTimeError). It stays a call of its own, so that the
  // program's statements around it are laid out the same however small it gets.
  [[gnu::noinline]] void InputStart(std::string_view prompt, InputDescriptor descriptor);
  // InputStore stores the next held value; storing more than were held is a fault of the
  // caller (std::logic_error).
  void InputStore(single& variable);
  void InputEnd();
  // From now on the accepted line is kept, as it was typed, until the next one is accepted.
  void KeepAcceptedLines() { keep_accepted_lines_ = true; }
  [[nodiscard]] std::string_view AcceptedLine() const { return accepted_line_; }

 private:
  // Answer echoes the line end of an answer line and checks its fields by the statement's
  // layout: it holds their values and says true, or refuses the line and says false.
  bool Answer(std::string_view line);
  // Refuse writes why a line was refused. Apart, since a refused line is rare in a dialogue
  // and the accepted one should not pay for its frame.
  [[gnu::noinline]] void Refuse(std::optional<ErrorCode> error);
  // EditAnswer has the line editor read the line, then answers with it.
  [[gnu::noinline]] bool EditAnswer();
  void WriteMessageLine(std::string_view text);

  Console& console_;
  Runtime& runtime_;
  // Looked up once, because every refused line ends with it.
  std::string_view redo_from_start_ = MessageOrUnprintable(kMessageRedoFromStart);
  // The layout of the statement being answered.
  InputLayout layout_;
  std::array<single, kMaxInputVariables> held_{};
  std::size_t held_count_ = 0;
  std::size_t next_held_ = 0;
  bool keep_accepted_lines_ = false;
  std::string accepted_line_;
  // This is set when the last line of redirected input ended with a carriage return, because a
  // line feed that comes next still belongs to that line end.
  bool after_carriage_return_ = false;
};

}  // namespace tevlan
