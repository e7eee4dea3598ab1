// SPDX-License-Identifier: MIT

#include "line_editor.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/control_codes.hpp"
#include "platform/device_error.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/runtime.hpp"

namespace tevlan::detail {
namespace {

constexpr char kNullStandInChar = static_cast<char>(kNullStandIn);

// The line feed of a carriage return and line feed that ended the line before goes first.
std::size_t LineFeedToSkip(bool after_carriage_return, std::string_view at_hand) {
  return after_carriage_return && at_hand.starts_with(static_cast<char>(control_code::kLineFeed))
             ? 1
             : 0;
}

}  // namespace

LineEditor::LineEditor(Console& console, EditorDevices devices, Runtime& runtime,
                       bool& after_carriage_return)
    : console_(console),
      devices_(devices),
      runtime_(runtime),
      after_carriage_return_(after_carriage_return),
      from_keyboard_(!console.state().input_redirected),
      echo_(console, devices.screen),
      gathers_at_hand_(!from_keyboard_ && !echo_.enabled()) {}

std::string_view LineEditor::ReadLine() {
  EditLine();
  CopyToRedirectedOutput(line_.text());
  return line_.text();
}

void LineEditor::EditLine() {
  echo_.BeginLine();
  for (;;) {
    // At the keyboard a group ends when typing pauses; redirected input never pauses.
    if (from_keyboard_ && !KeyWaiting()) PutInPending();
    if (gathers_at_hand_) GatherAtHand();
    const std::optional<EditKey> key = NextKey();
    if (!key) InputEnded(kErrorInputPastEndOfFile);
    if (key->command == EditCommand::kCharacter) {
      Gather(key->character);
      continue;
    }
    PutInPending();
    const AfterCommand after = Act(key->command);
    if (after != AfterCommand::kNothing) echo_.Show(line_);
    if (after == AfterCommand::kAcceptLine) break;
  }
  echo_.HideCursor();
}

bool LineEditor::KeyWaiting() {
  try {
    return devices_.keyboard.KeyWaiting();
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
  Keyboard& keyboard = devices_.keyboard;
  if (!keyboard.KeyWaiting()) {
    // Whatever was written must be visible before the run blocks on the keyboard.
    devices_.streams.Flush();
    devices_.screen.Flush();
  }
  const Key key = keyboard.ReadKey();
  if (key.name == KeyName::kTerminalLost) return {LostTerminal(), 0};
  return EditKeyOfKeyboard(key);
}

EditCommand LineEditor::LostTerminal() const {
  return devices_.keyboard.Present() ? EditCommand::kBreak : EditCommand::kAccept;
}

std::optional<EditKey> LineEditor::NextRedirectedKey() {
  StandardStreams& streams = devices_.streams;
  // Reading standard input flushes standard output itself; the screen has its own buffer,
  // which must be shown before the run waits for input, and only then.
  if (echo_.enabled() && !streams.InputBuffered()) devices_.screen.Flush();
  for (;;) {
    const int byte = streams.ReadByte();
    if (byte < 0) return std::nullopt;
    const bool follows_carriage_return = after_carriage_return_;
    after_carriage_return_ = byte == control_code::kCarriageReturn;
    if (byte != control_code::kLineFeed) return EditKeyOfByte(static_cast<std::uint8_t>(byte));
    // Text files of this platform end their lines with a line feed alone.
    if (!follows_carriage_return) return EditKey{EditCommand::kAccept, control_code::kLineFeed};
  }
}

// From an empty line the characters of a line go in whole, group by group or all at once,
// when the line holds them all; its line end then accepts it as it stands. Nothing is edited
// or echoed, so the line is handed out where it stands in the input instead of a copy.
std::optional<std::string_view> LineEditor::TakeLineAtHand(Console& console,
                                                           StandardStreams& streams,
                                                           bool& after_carriage_return) {
  // Where both are redirected nothing is echoed: the editor would gather the line at hand.
  const ConsoleState& state = console.state();
  if (!state.input_redirected || !state.output_redirected) return std::nullopt;
  const std::string_view at_hand = streams.BufferedInput();
  const std::size_t skipped = LineFeedToSkip(after_carriage_return, at_hand);
  const std::string_view line = at_hand.substr(skipped);
  const std::size_t count = LeadingCharacters(line);
  if (count == line.size() || count > kMaxLineLength) return std::nullopt;
  // A line feed here is never the second half of a carriage return and line feed: that one
  // was skipped, or a character came between.
  const auto line_end = static_cast<unsigned char>(line[count]);
  if (line_end != control_code::kCarriageReturn && line_end != control_code::kLineFeed) {
    return std::nullopt;
  }
  streams.ConsumeBufferedInput(skipped + count + 1);
  after_carriage_return = line_end == control_code::kCarriageReturn;
  const std::string_view characters = line.substr(0, count);
  console.WriteTypedLine(characters);
  return characters;
}

void LineEditor::GatherAtHand() {
  StandardStreams& streams = devices_.streams;
  const std::string_view at_hand = streams.BufferedInput();
  const std::size_t skipped = LineFeedToSkip(after_carriage_return_, at_hand);
  const std::size_t count = LeadingCharacters(at_hand.substr(skipped));
  if (skipped + count == 0) return;
  GatherRun(at_hand.substr(skipped, count));
  streams.ConsumeBufferedInput(skipped + count);
  after_carriage_return_ = false;
}

// The run goes in group by group as Gather would put it in, a group being put in when the
// character after it comes. A group of 16 that does not fit leaves the line as it was, so every
// later group of 16 of the run is refused as well: those are only counted, and their bells
// written.
void LineEditor::GatherRun(std::string_view run) {
  while (!run.empty()) {
    if (pending_size_ == kMaxPending) {
      const bool fitted = line_.PutIn(Pending());
      pending_size_ = 0;
      PutIn(fitted);
      if (!fitted) {
        const std::size_t refused = (run.size() - 1) / kMaxPending;
        Bells(refused);
        run.remove_prefix(refused * kMaxPending);
      }
    }
    const std::size_t taken = std::min(kMaxPending - pending_size_, run.size());
    std::copy_n(run.begin(), taken, pending_.begin() + pending_size_);
    pending_size_ += taken;
    run.remove_prefix(taken);
  }
}

void LineEditor::Gather(std::uint8_t character) {
  if (pending_size_ == kMaxPending) PutInPending();
  pending_[pending_size_++] = static_cast<char>(character);
}

void LineEditor::PutInPending() {
  if (pending_size_ == 0) return;
  PutIn(line_.PutIn(Pending()));
  pending_size_ = 0;
}

void LineEditor::PutIn(bool fitted) {
  if (fitted) {
    echo_.Show(line_);
  } else {
    Bell();
  }
}

AfterCommand LineEditor::Act(EditCommand command) {
  if (EndsInsertMode(command)) line_.EndInsertMode();
  switch (command) {
    case EditCommand::kAccept:
      line_.End();
      return AfterCommand::kAcceptLine;
    case EditCommand::kBreak:
      Break();
    case EditCommand::kDeleteLeft:
      line_.DeleteLeft();
      return AfterCommand::kRedraw;
    case EditCommand::kDelete:
      line_.DeleteUnderCursor();
      return AfterCommand::kRedraw;
    // What is put in shows itself, or sounds the bell when it does not fit.
    case EditCommand::kTab:
      PutIn(line_.Tab());
      return AfterCommand::kNothing;
    case EditCommand::kRight:
      PutIn(line_.Right());
      return AfterCommand::kNothing;
    case EditCommand::kNull:
      PutIn(line_.PutIn(std::string_view(&kNullStandInChar, 1)));
      return AfterCommand::kNothing;
    case EditCommand::kEraseLine:
      line_.EraseLine();
      return AfterCommand::kRedraw;
    case EditCommand::kEraseToEnd:
      line_.EraseToEnd();
      return AfterCommand::kRedraw;
    case EditCommand::kHome:
      line_.Home();
      return AfterCommand::kRedraw;
    case EditCommand::kEnd:
      line_.End();
      return AfterCommand::kRedraw;
    case EditCommand::kLeft:
      line_.Left();
      return AfterCommand::kRedraw;
    case EditCommand::kWordRight:
      line_.WordRight();
      return AfterCommand::kRedraw;
    case EditCommand::kWordLeft:
      line_.WordLeft();
      return AfterCommand::kRedraw;
    // The mode shows in the cursor's shape, at the next key.
    case EditCommand::kInsertMode:
      line_.ToggleInsertMode();
      return AfterCommand::kNothing;
    case EditCommand::kBell:
      Bell();
      return AfterCommand::kNothing;
    case EditCommand::kLineFeed:
    case EditCommand::kNothing:
    case EditCommand::kIgnored:
    case EditCommand::kCharacter:
      return AfterCommand::kNothing;
  }
  return AfterCommand::kNothing;
}

void LineEditor::Break() {
  line_.End();
  echo_.Show(line_);
  echo_.HideCursor();
  // "*Break*" follows the typed text also where the text reaches standard output only as the
  // copy of a line.
  CopyToRedirectedOutput(line_.text());
  runtime_.BreakAtPrompt();
}

void LineEditor::InputEnded(ErrorCode error) {
  PutInPending();
  line_.End();
  echo_.Show(line_);
  echo_.HideCursor();
  RaiseError(error);
}

void LineEditor::CopyToRedirectedOutput(std::string_view line) {
  if (!console_.state().output_redirected) return;
  console_.WriteTypedLine(line);
}

// The bell goes to standard output like "*Break*", because it is a byte of a redirected
// transcript.
void LineEditor::Bell() {
  console_.WriteCharOnPath(control_code::kBell);
}

// Bells take one column each and no rule of their own, so they go out in pieces.
void LineEditor::Bells(std::size_t count) {
  static constexpr std::size_t kPiece = 256;
  static constexpr std::array<char, kPiece> kBells = [] {
    std::array<char, kPiece> bells{};
    bells.fill(static_cast<char>(control_code::kBell));
    return bells;
  }();
  for (; count > 0; count -= std::min(count, kPiece))
    console_.WriteEachCharOnPath(std::string_view(kBells.data(), std::min(count, kPiece)));
}

}  // namespace tevlan::detail
