// The text screen drawn on a terminal: 80 columns, and the terminal's rows up to 25.
//
// Everything drawn is gathered in one buffer and sent with one write per Flush. The escape
// sequences sent, and all that the screen relies on:
//   ESC [ row ; column H   CUP      cursor to a cell
//   ESC [ 2 K              EL 2     blank the cursor's row
//   ESC [ top ; bottom r   DECSTBM  scrolling region (homes the cursor)
//   ESC D                  IND      down a line; at the region's bottom it scrolls the region
//   ESC [ r                DECSTBM  the whole screen scrolls again
//   ESC [ 4 SP q           DECSCUSR underline cursor
//   ESC [ 2 SP q           DECSCUSR block cursor, for the half block no terminal has
//   ESC [ ? 25 l / h       DECTCEM  hide / show the cursor
//   BEL (7)                         the bell
// and, when the run ends (the terminal session's restore): ESC [ 0 SP q and ESC [ ? 25 h for
// the terminal's own cursor, ESC 7 ESC [ r ESC 8 only if a region may still be set.
// A cell's code is sent as its code-page glyph in UTF-8, never as a control byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.hpp"
#include "terminal_session.hpp"

namespace tevlan {

class TerminalScreen final : public TextScreen {
 public:
  TerminalScreen(int fd, TerminalDisplayState& display_state);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  [[nodiscard]] ScreenGeometry Geometry() const override;
  void Put(int row, int column, std::string_view characters) override;
  void ScrollUp(int top, int bottom) override;
  void Clear(int top, int bottom) override;
  void SetTextMode(int columns) override;
  // The terminal's cursor follows at the next Flush, so a run of moves costs one sequence.
  void MoveCursor(int row, int column) override;
  [[nodiscard]] int CursorRow() const override { return cursor_row_; }
  [[nodiscard]] int CursorColumn() const override { return cursor_column_; }
  // Like the position, the shape goes to the terminal at the next Flush.
  void SetCursorShape(CursorShape shape) override;
  void Bell() override;
  void Flush() override;

 private:
  struct Cell {
    int row;
    int column;
    friend bool operator==(Cell, Cell) = default;
  };

  void PlaceTerminalCursor(Cell cell);
  void SendCursorShape();
  void AppendNumber(int value);

  int fd_;
  TerminalDisplayState& display_state_;
  int rows_;
  std::string pending_;
  bool pending_sets_region_ = false;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  std::optional<Cell> terminal_cursor_;        // nothing while the terminal's cursor is not known
  std::optional<CursorShape> wanted_shape_;    // nothing until the run sets one
  std::optional<CursorShape> terminal_shape_;  // the last visible shape sent
  std::optional<bool> cursor_visible_;
};

}  // namespace tevlan
