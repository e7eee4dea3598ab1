// SPDX-License-Identifier: MIT

#include "console/prompted_input.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "console/number_scan.hpp"
#include "line_editor.hpp"
#include "platform/control_codes.hpp"
#include "runtime/message_table.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {
namespace {

InputLayout ReadDescriptor(InputDescriptor descriptor) {
  const std::span<const std::uint8_t> bytes = descriptor.bytes;
  // One single, the solver's layout, is read at every answer: its fixed bytes tell it at once.
  if (bytes.size() >= kOneSingleDescriptor.size() && bytes[0] == kOneSingleDescriptor[0] &&
      bytes[1] == kOneSingleDescriptor[1] && bytes[3] == kOneSingleDescriptor[3]) {
    return {bytes[2], 1};
  }
  if (bytes.size() < 3) throw std::invalid_argument("input descriptor too short");
  const std::size_t count = bytes[0] | static_cast<std::size_t>(bytes[1]) << 8U;
  if (count < 2 || count - 1 > kMaxInputVariables || bytes.size() < 2 + count) {
    throw std::invalid_argument("input descriptor count out of range");
  }
  for (const std::uint8_t type : bytes.subspan(3, count - 1)) {
    if (type != static_cast<std::uint8_t>(TypeCode::kSingle)) {
      throw std::invalid_argument("input descriptor names a type other than single");
    }
  }
  return {bytes[2], count - 1};
}

// CheckLine scans the fields of `line` into `values` and says whether the line is accepted. A
// line refused by a scan error has that error in `error`; only that path writes it.
bool CheckLine(std::string_view line, std::size_t variables,
               std::array<single, kMaxInputVariables>& values, std::optional<ErrorCode>& error) {
  std::size_t position = 0;
  for (std::size_t variable = 0; variable < variables; ++variable) {
    ScanResult field;
    // Only what the scan raises is the statement's to refuse; everything else is the run's.
    try {
      field = ScanField(line, position, TypeCode::kSingle);
    } catch (const RunTimeError& scan_error) {
      error = scan_error.code();
      return false;
    }
    const int expected = variable + 1 == variables ? kEndOfLine : ',';
    if (field.terminator != expected) return false;
    values[variable] = field.value;
  }
  return true;
}

}  // namespace

void PromptedInput::InputStart(std::string_view prompt, InputDescriptor descriptor) {
  layout_ = ReadDescriptor(descriptor);
  // The fields are scanned straight into the held values, which count only once a line is
  // accepted.
  held_count_ = 0;
  next_held_ = 0;
  for (;;) {
    // Most prompts are empty: the text before them was printed by the program.
    if (!prompt.empty()) console_.WriteEachCharOnPath(prompt);
    if ((layout_.flags & kNoQuestionMark) == 0) console_.WriteEachCharOnPath("? ");
    const std::optional<std::string_view> line = detail::LineEditor::TakeLineAtHand(
        console_, runtime_.platform().streams, after_carriage_return_);
    if (line ? Answer(*line) : EditAnswer()) {
      return;
    }
  }
}

// The editor is made only for a line that is not taken at hand, and apart, so that taking one
// costs nothing of it.
bool PromptedInput::EditAnswer() {
  Platform& platform = runtime_.platform();
  const detail::EditorDevices devices{platform.keyboard, platform.screen, platform.streams};
  detail::LineEditor editor(console_, devices, runtime_, after_carriage_return_);
  return Answer(editor.ReadLine());
}

bool PromptedInput::Answer(std::string_view line) {
  if ((layout_.flags & kNoLineEnd) == 0) {
    console_.EndTypedLine();
    // The typed line stands on the screen even though the dialogue goes elsewhere.
    const ConsoleState& state = console_.state();
    if (state.output_redirected && !state.input_redirected) {
      console_.WriteCharOnScreen(control_code::kCarriageReturn);
      // The line end must be out before the copy of the line and the next prompt leave by
      // standard output, which another process may show on the same terminal after it.
      runtime_.platform().screen.Flush();
    }
  }

  std::optional<ErrorCode> error;
  if (CheckLine(line, layout_.variables, held_, error)) {
    held_count_ = layout_.variables;
    if (keep_accepted_lines_) accepted_line_ = line;
    return true;
  }
  Refuse(error);
  return false;
}

void PromptedInput::Refuse(std::optional<ErrorCode> error) {
  console_.WriteLineEnd();
  if (error) WriteMessageLine(MessageOrUnprintable(error->message()));
  WriteMessageLine(redo_from_start_);
}

void PromptedInput::InputStore(single& variable) {
  if (next_held_ == held_count_) throw std::logic_error("no input value left to store");
  variable = held_[next_held_++];
}

void PromptedInput::InputEnd() {
  held_count_ = 0;
  next_held_ = 0;
}

// The message goes out by the same rules as one character at a time, in as few pieces as they
// allow, since a refused line costs little else.
void PromptedInput::WriteMessageLine(std::string_view text) {
  console_.WriteEachCharOnPath(text);
  console_.WriteLineEnd();
}

}  // namespace tevlan
