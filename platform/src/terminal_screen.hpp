// The text screen drawn on a terminal: 80 columns, and the terminal's rows up to 25, fixed
// when the run starts.
//
// The terminal may be smaller than that screen, or become so: only the cells that fit on it
// are drawn, and every run of cells is placed with a cursor move of its own, so the
// terminal's automatic wrap is never relied on and rows never run into each other. The
// screen keeps its cells, so when the terminal changes size the rows the run has drawn are
// drawn again at the next Flush, with whatever now fits.
//
// Everything drawn is gathered in one buffer and sent with one write per Flush. The escape
// sequences sent, and all that the screen relies on:
//   ESC [ row ; column H   CUP      cursor to a cell
//   ESC [ 2 K              EL 2     blank the cursor's row
//   ESC [ top ; bottom r   DECSTBM  scrolling region (homes the cursor); kept until it changes
//   ESC D                  IND      down a line; at the region's bottom it scrolls the region
//   ESC [ r                DECSTBM  the whole screen scrolls again (after a resize)
//   ESC [ 4 SP q           DECSCUSR underline cursor
//   ESC [ 2 SP q           DECSCUSR block cursor, for the half block no terminal has
//   ESC [ ? 25 l / h       DECTCEM  hide / show the cursor
//   BEL (7)                         the bell
// and, when the run ends (the terminal session's restore): ESC [ 0 SP q and ESC [ ? 25 h for
// the terminal's own cursor, ESC 7 ESC [ r ESC 8 only if a region may still be set, after a
// CAN (24) when a signal cut the program's output short.
// A cell's code is sent as its code-page glyph in UTF-8, never as a control byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_screen.hpp"
#include "terminal_cursor_report.hpp"
#include "terminal_session.hpp"

namespace tevlan {

class TerminalScreen final : public TextScreen {
 public:
  // `start` is where the terminal's cursor stood when the run began, if it could be read.
  TerminalScreen(int fd, TerminalDisplayState& display_state,
                 std::optional<CursorPosition> start = std::nullopt);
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
  // Also where a change of the terminal's size is taken in.
  void Flush() override;

 private:
  struct Cell {
    int row;
    int column;
    friend bool operator==(Cell, Cell) = default;
  };
  // A row of the screen as the run last drew it; rows the run has not drawn are the
  // terminal's own and are never drawn again.
  struct Row {
    std::string codes;
    bool drawn = false;
  };

  [[nodiscard]] int VisibleRows() const;
  void FollowTerminalSize();
  void DrawAgain();
  void DrawRow(int row);
  void SendCodes(Cell cell, std::string_view codes);
  void PlaceTerminalCursor(Cell cell);
  void SendCursorShape();
  void AppendNumber(int value);

  int fd_;
  TerminalDisplayState& display_state_;
  int rows_;
  CursorPosition start_;
  int terminal_rows_;
  int terminal_columns_;
  std::vector<Row> cells_;
  std::string pending_;
  std::optional<std::pair<int, int>> region_;  // the scrolling region set on the terminal
  int pending_bells_ = 0;
  int cursor_row_;
  int cursor_column_;
  std::optional<Cell> terminal_cursor_;        // nothing while the terminal's cursor is not known
  std::optional<CursorShape> wanted_shape_;    // nothing until the run sets one
  std::optional<CursorShape> terminal_shape_;  // the last visible shape sent
  std::optional<bool> cursor_visible_;
};

}  // namespace tevlan
