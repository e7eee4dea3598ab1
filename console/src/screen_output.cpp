// SPDX-License-Identifier: MIT

// The screen path of the character output takes its positions from `row` and `column` of the
// run's output state, not from the screen, and only tells the screen's cursor where they ended.
#include <algorithm>
#include <string_view>

#include "console/console_output.hpp"
#include "platform/control_codes.hpp"

namespace tevlan {

namespace {

bool IsPrintable(char c) {
  return static_cast<unsigned char>(c) >= 32;
}

}  // namespace

void Console::WriteCharOnScreen(std::uint8_t c) {
  if (!state_.screen_used) FirstScreenOutput();
  ApplyOnScreen(c);
  SyncCursor();
}

void Console::WriteScreenText(std::string_view text) {
  if (text.empty()) return;
  ConsoleState& out = state_;
  if (!out.screen_used) FirstScreenOutput();
  const std::size_t room = out.column <= out.line_width ? out.line_width - out.column + 1u : 0u;
  if (text.size() <= room && std::ranges::all_of(text, IsPrintable)) {
    screen_.Put(out.row, out.column, text);
    out.column = static_cast<std::uint8_t>(out.column + text.size());
  } else {
    for (const char c : text)
      ApplyOnScreen(static_cast<std::uint8_t>(c));
  }
  SyncCursor();
}

void Console::ApplyOnScreen(std::uint8_t c) {
  ConsoleState& out = state_;
  switch (c) {
    case control_code::kBell:
      screen_.Bell();
      break;
    case control_code::kTab:
      // A used screen is 40 or 80 wide, so the column after the line is a stop too.
      do {
        DrawGlyph(' ');
      } while ((out.column - 1) % control_code::kTabSpacing != 0);
      break;
    case control_code::kLineFeed:
    case control_code::kCarriageReturn:
      NewLine();
      break;
    case control_code::kCursorHome:
      out.row = out.area_top;
      out.column = 1;
      break;
    case control_code::kClearScreen:
      screen_.Clear(out.area_top, out.screen_rows);
      out.row = out.area_top;
      out.column = 1;
      break;
    case control_code::kCursorRight:
      CursorRight();
      break;
    case control_code::kCursorLeft:
      CursorLeft();
      break;
    case control_code::kCursorUp:
      if (out.row > out.area_top) --out.row;
      break;
    case control_code::kCursorDown:
      if (out.row < out.area_bottom) ++out.row;
      break;
    default:
      // Printable characters and the remaining control codes show as their glyphs.
      DrawGlyph(c);
      break;
  }
}

void Console::DrawGlyph(std::uint8_t c) {
  ConsoleState& out = state_;
  if (out.column > out.line_width) NewLine();
  const char glyph = static_cast<char>(c);
  screen_.Put(out.row, out.column, std::string_view(&glyph, 1));
  ++out.column;
}

void Console::NewLine() {
  ConsoleState& out = state_;
  out.column = 1;
  // From the row below the text area the new line is the area's bottom row.
  if (out.row >= out.area_bottom) {
    out.row = out.area_bottom;
    screen_.ScrollUp(out.area_top, out.area_bottom);
  } else {
    ++out.row;
  }
}

// A full line (column = line_width + 1) counts as standing at its last column, because the
// visible cursor is there.
void Console::CursorRight() {
  ConsoleState& out = state_;
  if (out.column < out.line_width) {
    ++out.column;
  } else if (out.row < out.area_bottom) {
    ++out.row;
    out.column = 1;
  }
}

void Console::CursorLeft() {
  ConsoleState& out = state_;
  if (out.column > 1) {
    --out.column;
  } else if (out.row > out.area_top) {
    --out.row;
    out.column = out.line_width;
  }
}

void Console::SyncCursor() {
  screen_.MoveCursor(state_.row, std::min(state_.column, state_.line_width));
}

}  // namespace tevlan
