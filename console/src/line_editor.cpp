#include "line_editor.hpp"

#include <string_view>

#include "platform/control_codes.hpp"
#include "platform/device_error.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/runtime.hpp"

namespace tevlan::detail {
namespace {

constexpr char kNullStandInChar = static_cast<char>(kNullStandIn);

}  // namespace

LineEditor::LineEditor(Console& console, bool& after_carriage_return)
    : console_(console),
      after_carriage_return_(after_carriage_return),
      from_keyboard_(!console.output().input_redirected),
      echo_(console) {}

std::string LineEditor::ReadLine() {
  echo_.BeginLine();
  for (;;) {
    // At the keyboard a group ends when typing pauses; redirected input never pauses.
    if (from_keyboard_ && !KeyWaiting()) PutInPending();
    const std::optional<EditKey> key = NextKey();
    if (!key) InputEnded(kErrorInputPastEndOfFile);
    if (key->command == EditCommand::kCharacter) {
      Gather(key->character);
      continue;
    }
    PutInPending();
    if (Act(key->command)) break;
  }
  echo_.HideCursor();
  CopyToRedirectedOutput();
  return line_.text();
}

bool LineEditor::KeyWaiting() {
  try {
    return console_.platform().keyboard.KeyWaiting();
  } catch (const DeviceError&) {
    InputEnded(kErrorDeviceIoError);
  }
}

std::optional<EditKey> LineEditor::NextKey() {
  echo_.ShowCursor(line_.insert_mode());
  std::optional<EditKey> key;
  try {
    key = from_keyboard_ ? std::optional<EditKey>(NextKeyboardKey()) : NextRedirectedKey();
  } catch (const DeviceError&) {
    InputEnded(kErrorDeviceIoError);
  }
  echo_.HideCursor();
  return key;
}

EditKey LineEditor::NextKeyboardKey() {
  Platform& platform = console_.platform();
  if (!platform.keyboard.KeyWaiting()) {
    // Whatever was written must be visible before the run blocks on the keyboard.
    platform.streams.Flush();
    platform.screen.Flush();
  }
  return EditKeyOfKeyboard(platform.keyboard.ReadKey());
}

std::optional<EditKey> LineEditor::NextRedirectedKey() {
  Platform& platform = console_.platform();
  // Reading standard input flushes standard output itself; the screen has its own buffer,
  // which must be shown before the run waits for input, and only then.
  if (echo_.enabled() && !platform.streams.InputBuffered()) platform.screen.Flush();
  for (;;) {
    const int byte = platform.streams.ReadByte();
    if (byte < 0) return std::nullopt;
    const bool follows_carriage_return = after_carriage_return_;
    after_carriage_return_ = byte == control_code::kCarriageReturn;
    if (byte != control_code::kLineFeed) return EditKeyOfByte(static_cast<std::uint8_t>(byte));
    // Text files of this platform end their lines with a line feed alone.
    if (!follows_carriage_return) return EditKey{EditCommand::kAccept, control_code::kLineFeed};
  }
}

void LineEditor::Gather(std::uint8_t character) {
  if (pending_.size() == kMaxPending) PutInPending();
  pending_.push_back(static_cast<char>(character));
}

void LineEditor::PutInPending() {
  if (pending_.empty()) return;
  PutIn(line_.PutIn(pending_));
  pending_.clear();
}

void LineEditor::PutIn(bool fitted) {
  if (fitted) {
    echo_.Show(line_);
  } else {
    Bell();
  }
}

bool LineEditor::Act(EditCommand command) {
  if (EndsInsertMode(command)) line_.EndInsertMode();
  switch (command) {
    case EditCommand::kAccept:
      line_.End();
      echo_.Show(line_);
      return true;
    case EditCommand::kBreak:
      Break();
    case EditCommand::kDeleteLeft:
      line_.DeleteLeft();
      break;
    case EditCommand::kDelete:
      line_.DeleteUnderCursor();
      break;
    case EditCommand::kTab:
      PutIn(line_.Tab());
      return false;
    case EditCommand::kRight:
      PutIn(line_.Right());
      return false;
    case EditCommand::kNull:
      PutIn(line_.PutIn(std::string_view(&kNullStandInChar, 1)));
      return false;
    case EditCommand::kEraseLine:
      line_.EraseLine();
      break;
    case EditCommand::kEraseToEnd:
      line_.EraseToEnd();
      break;
    case EditCommand::kHome:
      line_.Home();
      break;
    case EditCommand::kEnd:
      line_.End();
      break;
    case EditCommand::kLeft:
      line_.Left();
      break;
    case EditCommand::kWordRight:
      line_.WordRight();
      break;
    case EditCommand::kWordLeft:
      line_.WordLeft();
      break;
    case EditCommand::kInsertMode:
      line_.ToggleInsertMode();
      return false;
    case EditCommand::kBell:
      Bell();
      return false;
    case EditCommand::kLineFeed:
    case EditCommand::kNothing:
    case EditCommand::kIgnored:
    case EditCommand::kCharacter:
      return false;
  }
  echo_.Show(line_);
  return false;
}

void LineEditor::Break() {
  line_.End();
  echo_.Show(line_);
  echo_.HideCursor();
  // "*Break*" follows the typed text also where the text reaches standard output only as the
  // copy of a line.
  CopyToRedirectedOutput();
  console_.runtime().BreakAtPrompt();
}

void LineEditor::InputEnded(ErrorCode error) {
  PutInPending();
  line_.End();
  echo_.Show(line_);
  echo_.HideCursor();
  RaiseError(error);
}

void LineEditor::CopyToRedirectedOutput() {
  if (!console_.output().output_redirected) return;
  console_.WriteTypedLine(line_.text());
}

// The bell goes to standard output like "*Break*": a byte of a redirected transcript.
void LineEditor::Bell() {
  console_.WriteChar(control_code::kBell);
}

}  // namespace tevlan::detail
