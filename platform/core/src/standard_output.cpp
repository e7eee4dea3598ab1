// SPDX-License-Identifier: MIT

#include "platform/standard_output.hpp"

#include "platform/control_codes.hpp"

namespace tevlan {

namespace {

// Sends output bytes either unchanged into the stream or one at a time through a teletype that
// draws on the screen. The screen holds the cursor, so each step reads the position back from it
// before moving. Control codes return early, while a glyph goes on to the wrap, which shares the
// line feed's scrolling at the bottom row.
void LineFeed(TextScreen& screen) {
  const int rows = screen.Geometry().rows;
  if (screen.CursorRow() >= rows) {
    screen.ScrollUp(1, rows);
    screen.MoveCursor(rows, screen.CursorColumn());
  } else {
    screen.MoveCursor(screen.CursorRow() + 1, screen.CursorColumn());
  }
}

}  // namespace

void Teletype(TextScreen& screen, std::uint8_t byte) {
  switch (byte) {
    case control_code::kBell:
      screen.Bell();
      return;
    case control_code::kBackspace:
      if (screen.CursorColumn() > 1)
        screen.MoveCursor(screen.CursorRow(), screen.CursorColumn() - 1);
      return;
    case control_code::kLineFeed:
      LineFeed(screen);
      return;
    case control_code::kCarriageReturn:
      screen.MoveCursor(screen.CursorRow(), 1);
      return;
    default:
      break;
  }
  const char c = static_cast<char>(byte);
  screen.Put(screen.CursorRow(), screen.CursorColumn(), std::string_view(&c, 1));
  // The wrap happens as soon as the last column is filled: after 80 glyphs on an 80-column row the
  // cursor is already on the next row, so a line feed sent then leaves a blank row.
  if (screen.CursorColumn() < screen.Geometry().columns) {
    screen.MoveCursor(screen.CursorRow(), screen.CursorColumn() + 1);
  } else {
    screen.MoveCursor(screen.CursorRow(), 1);
    LineFeed(screen);
  }
}

void WriteStandardOutput(Platform& platform, std::string_view bytes) {
  if (platform.streams.OutputIsConsole()) {
    for (char c : bytes)
      Teletype(platform.screen, static_cast<std::uint8_t>(c));
  } else {
    platform.streams.Write(bytes);
  }
}

}  // namespace tevlan
