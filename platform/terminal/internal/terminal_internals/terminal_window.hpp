// SPDX-License-Identifier: MIT

// The window is the part of the screen that a terminal smaller than it shows. It has as many rows
// and columns as the terminal has, never more than the screen's, and is placed so that the cursor
// is in view.
//
// Rows move the least that brings the cursor into view, so output that goes on down the
// screen moves the window a row at a time and the terminal can follow by scrolling. Columns
// move by half a window at a time, so that typing past the right edge brings the cursor to
// the middle of the terminal with the characters just typed still in view to its left; the
// window never reaches past the screen's last column.
#pragma once

namespace tevlan {

// A cell count says how many rows and columns a screen or a terminal has.
struct CellCount {
  int rows;
  int columns;
};

// A screen cell names a cell of the screen by its row and column from 1.
struct ScreenCell {
  int row;
  int column;
};

class TerminalWindow {
 public:
  // Sizes below one are taken as one, so that the smallest terminal still shows the cursor's cell.
  // Until the first Resize the terminal is taken to be as large as the screen.
  explicit TerminalWindow(CellCount screen);

  // Resize gives the terminal its new size, and the window keeps its place as far as it still fits.
  void Resize(CellCount terminal);
  // Follow brings the screen's `cell` into view, and gives true when the window moved.
  bool Follow(ScreenCell cell);

  // These give the first screen row and column shown, and how many of each.
  [[nodiscard]] int top() const { return top_; }
  [[nodiscard]] int left() const { return left_; }
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  [[nodiscard]] int bottom() const { return top_ + rows_ - 1; }
  [[nodiscard]] int right() const { return left_ + columns_ - 1; }
  [[nodiscard]] int terminal_rows() const { return terminal_rows_; }
  [[nodiscard]] int terminal_columns() const { return terminal_columns_; }

  [[nodiscard]] bool ShowsRow(int row) const { return row >= top_ && row <= bottom(); }
  // These say where a screen row or column appears on the terminal.
  [[nodiscard]] int TerminalRow(int row) const { return row - top_ + 1; }
  [[nodiscard]] int TerminalColumn(int column) const { return column - left_ + 1; }
  // The window covers every row of the terminal, so a scroll of all the terminal's rows is a
  // scroll of the window.
  [[nodiscard]] bool FillsTerminalRows() const { return rows_ == terminal_rows_; }

  friend bool operator==(const TerminalWindow&, const TerminalWindow&) = default;

 private:
  void KeepWithinScreen();

  int screen_rows_;
  int screen_columns_;
  int terminal_rows_ = 1;
  int terminal_columns_ = 1;
  int rows_ = 1;
  int columns_ = 1;
  int top_ = 1;
  int left_ = 1;
};

}  // namespace tevlan
