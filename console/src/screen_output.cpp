// The screen path of the character output: positions come from `row` and `column` of the run's
// output state, not from the screen, and the screen's cursor is only told where they ended.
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

void Console::WriteScreenChar(std::uint8_t c) {
  if (!output_.screen_used) FirstScreenOutput();
  PutScreenChar(c);
  SyncCursor();
}

void Console::WriteScreenText(std::string_view text) {
  if (text.empty()) return;
  ConsoleOutput& out = output_;
  if (!out.screen_used) FirstScreenOutput();
  const std::size_t room = out.column <= out.line_width ? out.line_width - out.column + 1u : 0u;
  if (text.size() <= room && std::ranges::all_of(text, IsPrintable)) {
    platform_.screen.Put(out.row, out.column, text);
    out.column = static_cast<std::uint8_t>(out.column + text.size());
  } else {
    for (const char c : text)
      PutScreenChar(static_cast<std::uint8_t>(c));
  }
  SyncCursor();
}

void Console::PutScreenChar(std::uint8_t c) {
  ConsoleOutput& out = output_;
  switch (c) {
    case control_code::kBell:
      platform_.screen.Bell();
      break;
    case control_code::kTab:
      // A used screen is 40 or 80 wide, so the column after the line is a stop too.
      do {
        PutGlyph(' ');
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
      platform_.screen.Clear(out.area_top, out.screen_rows);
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
      // Printable characters, and the remaining control codes shown as their glyphs.
      PutGlyph(c);
      break;
  }
}

void Console::PutGlyph(std::uint8_t c) {
  ConsoleOutput& out = output_;
  if (out.column > out.line_width) NewLine();
  const char glyph = static_cast<char>(c);
  platform_.screen.Put(out.row, out.column, std::string_view(&glyph, 1));
  ++out.column;
}

void Console::NewLine() {
  ConsoleOutput& out = output_;
  out.column = 1;
  // From the row below the text area the new line is the area's bottom row.
  if (out.row >= out.area_bottom) {
    out.row = out.area_bottom;
    platform_.screen.ScrollUp(out.area_top, out.area_bottom);
  } else {
    ++out.row;
  }
}

// A full line (column = line_width + 1) counts as standing at its last column, where the
// visible cursor is.
void Console::CursorRight() {
  ConsoleOutput& out = output_;
  if (out.column < out.line_width) {
    ++out.column;
  } else if (out.row < out.area_bottom) {
    ++out.row;
    out.column = 1;
  }
}

void Console::CursorLeft() {
  ConsoleOutput& out = output_;
  if (out.column > 1) {
    --out.column;
  } else if (out.row > out.area_top) {
    --out.row;
    out.column = out.line_width;
  }
}

void Console::SyncCursor() {
  platform_.screen.MoveCursor(output_.row, std::min(output_.column, output_.line_width));
}

}  // namespace tevlan
