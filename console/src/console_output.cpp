// SPDX-License-Identifier: MIT

#include "console/console_output.hpp"

#include <algorithm>
#include <string_view>

#include "console/number_text.hpp"

namespace tevlan {

namespace {

constexpr std::string_view kZoneBlanks = "              ";
static_assert(kZoneBlanks.size() == kZoneWidth);

std::uint8_t ClampToByte(int value, int low, int high) {
  return static_cast<std::uint8_t>(std::clamp(value, low, high));
}

}  // namespace

void Console::InitConsoleOutput() {
  ConsoleState& out = state_;
  out.output_redirected = !streams_.OutputIsConsole();
  out.input_redirected = !streams_.InputIsConsole();
  out.input_echoed = out.output_redirected && streams_.InputEchoedOnOutput();

  const ScreenGeometry screen = screen_.Geometry();
  // The width is capped because `column` reaches line_width + 1 and must still fit its byte.
  out.line_width = ClampToByte(screen.columns, 1, 254);
  out.screen_rows = ClampToByte(screen.rows, 2, 255);
  out.area_top = 1;
  out.area_bottom = static_cast<std::uint8_t>(out.screen_rows - 1);
  out.needs_text_mode =
      !(screen.text_mode && screen.rows == 25 && (screen.columns == 40 || screen.columns == 80));

  if (screen.text_mode) {
    out.row = ClampToByte(screen.cursor_row, 1, out.screen_rows);
    out.column = ClampToByte(screen.cursor_column, 1, out.line_width);
  } else {
    out.row = 1;
    out.column = 1;
  }
  out.started_on_last_row = out.row == out.screen_rows;
  if (out.started_on_last_row) out.row = out.area_bottom;
  out.start_cursor_shape = screen.cursor_shape;

  out.redirected_column = RedirectedColumn();
  out.screen_used = false;
}

void Console::FirstScreenOutput() {
  ConsoleState& out = state_;
  if (out.needs_text_mode) {
    const std::uint8_t columns = out.line_width == 40 ? 40 : 80;
    screen_.SetTextMode(columns);
    out.line_width = columns;
    // A terminal cannot change its height, so the standard mode has as many rows as it shows.
    out.screen_rows = static_cast<std::uint8_t>(screen_.Geometry().rows);
    out.area_top = 1;
    out.area_bottom = static_cast<std::uint8_t>(out.screen_rows - 1);
    // The mode switch blanked the screen and homed its cursor; a row noted on a taller
    // screen would lie outside the new one.
    out.row = 1;
    out.column = 1;
  } else if (out.started_on_last_row) {
    // The last row holds what was there before the run; output starts on a cleared line.
    screen_.ScrollUp(out.area_top, out.area_bottom);
  }
  out.screen_used = true;
}

void Console::ClearScreen() {
  ConsoleState& out = state_;
  if (!out.screen_used) FirstScreenOutput();
  // Clearing the text area and the last row below it clears the whole screen.
  screen_.Clear(out.area_top, out.screen_rows);
  out.row = out.area_top;
  out.column = 1;
  SyncCursor();
}

void Console::PrintText(std::string_view text, Separator separator) {
  PrintItem(text, separator);
}

void Console::PrintSingle(single value, Separator separator) {
  // A number's text holds only digits, signs, a point, an exponent letter and blanks.
  PrintShortItem(recent_number_texts_.ItemOf(value), separator);
}

void Console::PrintShortItem(const ShortPiece& item, Separator separator) {
  if (state_.output_redirected && separator != Separator::kNextZone && FitsOnLine(item.length)) {
    if (separator == Separator::kEndLine) {
      // The line end goes out with the item, in the room its piece leaves for it.
      ShortPiece line = item;
      line.Append(control_code::kLineEnd);
      streams_.WriteShort(line);
      state_.redirected_column.Step(control_code::kCarriageReturn);
    } else {
      streams_.WriteShort(item);
      state_.redirected_column.AdvanceWithinLine(item.length);
    }
    return;
  }
  PrintItemInGeneral(item.view(), separator, ItemText::kPrintable);
}

void Console::PrintItem(std::string_view text, Separator separator, ItemText kind) {
  if (kind == ItemText::kPrintable && state_.output_redirected &&
      separator != Separator::kNextZone && FitsOnLine(text.size())) {
    // An empty item, which only ends its line, writes nothing of its own.
    if (!text.empty()) {
      streams_.Write(text);
      state_.redirected_column.AdvanceWithinLine(text.size());
    }
    if (separator == Separator::kEndLine) WriteRedirectedLineEnd();
    return;
  }
  PrintItemInGeneral(text, separator, kind);
}

void Console::PrintItemInGeneral(std::string_view text, Separator separator, ItemText kind) {
  EndLineUnlessFits(text.size());
  if (kind == ItemText::kPrintable && state_.output_redirected) {
    WriteRedirectedRun(text);
  } else {
    WriteItemOnPath(text);
  }
  switch (separator) {
    case Separator::kNextZone:
      ZoneStep();
      break;
    case Separator::kStayOnLine:
      break;
    case Separator::kEndLine:
      WriteLineEnd();
      break;
  }
}

std::size_t Console::LinePosition() const {
  return static_cast<std::size_t>(state_.output_redirected ? state_.redirected_column.value()
                                                           : state_.column) -
         1;
}

bool Console::FitsOnLine(std::size_t length) const {
  // The sum cannot wrap: p is at most 254 and an item's length is far below the top of its
  // type.
  return LinePosition() + length <= state_.line_width;
}

void Console::EndLineUnlessFits(std::size_t length) {
  if (!FitsOnLine(length)) EndStartedLine();
}

void Console::EndStartedLine() {
  if (LinePosition() > 0) WriteLineEnd();
}

void Console::ZoneStep() {
  constexpr auto kZone = static_cast<std::size_t>(kZoneWidth);
  const std::size_t blanks = kZone - LinePosition() % kZone;
  // The move alone is not enough: a full zone must follow it on the line.
  if (FitsOnLine(blanks + kZone)) {
    WriteItemOnPath(kZoneBlanks.substr(0, blanks));
  } else {
    EndStartedLine();
  }
}

void Console::WriteCharOnPath(std::uint8_t c) {
  if (state_.output_redirected) {
    WriteRedirectedChar(c);
  } else {
    WriteCharOnScreen(c);
  }
}

void Console::WriteEachCharOnPath(std::string_view text) {
  if (state_.output_redirected) {
    WriteRedirectedText(text);
  } else {
    WriteEachCharOnScreen(text);
  }
}

void Console::WriteEachCharOnScreen(std::string_view text) {
  for (const char c : text)
    WriteCharOnScreen(static_cast<std::uint8_t>(c));
}

void Console::WriteItemOnPath(std::string_view text) {
  if (state_.output_redirected) {
    WriteRedirectedText(text);
  } else {
    WriteScreenText(text);
  }
}

void Console::RestoreCursor() {
  screen_.SetCursorShape(state_.start_cursor_shape);
}

}  // namespace tevlan
