// SPDX-License-Identifier: MIT

// The text screen is a grid of character cells with a cursor; its rows and columns count
// from 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace tevlan {

enum class CursorShape : std::uint8_t { kHidden, kUnderline, kHalfBlock };

struct ScreenGeometry {
  int columns = 80;
  int rows = 25;
  // False means a mode that the program must switch away from before it writes.
  bool text_mode = true;
  int cursor_row = 1;
  int cursor_column = 1;
  CursorShape cursor_shape = CursorShape::kUnderline;
};

class TextScreen {
 public:
  virtual ~TextScreen() = default;

  // Geometry describes the screen as the run finds it.
  [[nodiscard]] virtual ScreenGeometry Geometry() const = 0;

  // Puts characters (8-bit codes, shown as the screen's glyphs) from (row, column) on, in the
  // current colours. The caller keeps them within the row.
  virtual void Put(int row, int column, std::string_view characters) = 0;
  // Scrolls rows top..bottom up by one over the whole width; the bottom row becomes blank.
  virtual void ScrollUp(int top, int bottom) = 0;
  // Blanks rows top..bottom over the whole width.
  virtual void Clear(int top, int bottom) = 0;
  // Switches to the standard 80-column (or 40-column) text mode, which clears the screen.
  virtual void SetTextMode(int columns) = 0;

  virtual void MoveCursor(int row, int column) = 0;
  [[nodiscard]] virtual int CursorRow() const = 0;
  [[nodiscard]] virtual int CursorColumn() const = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  virtual void Bell() = 0;

  // Makes everything drawn so far visible (a terminal sends its buffered output).
  virtual void Flush() {}
  // KeyRead says that a key has been read since the last Flush. A terminal may change its size
  // without telling the run (no SIGWINCH reaches a process it is not the controlling terminal
  // of), so a screen on a terminal reads the size again at the Flush after a key.
  virtual void KeyRead() {}
};

}  // namespace tevlan
