// SPDX-License-Identifier: MIT

#include "terminal_window.hpp"

#include <algorithm>

namespace tevlan {
namespace {

// StepsToCover gives the least number of `step`s that covers `distance` (both positive).
int StepsToCover(int distance, int step) {
  return (distance + step - 1) / step;
}

}  // namespace

TerminalWindow::TerminalWindow(CellCount screen)
    : screen_rows_(std::max(screen.rows, 1)), screen_columns_(std::max(screen.columns, 1)) {
  Resize(screen);
}

void TerminalWindow::Resize(CellCount terminal) {
  terminal_rows_ = std::max(terminal.rows, 1);
  terminal_columns_ = std::max(terminal.columns, 1);
  rows_ = std::min(screen_rows_, terminal_rows_);
  columns_ = std::min(screen_columns_, terminal_columns_);
  KeepWithinScreen();
}

bool TerminalWindow::Follow(ScreenCell cell) {
  const auto [row, column] = cell;
  const int old_top = top_;
  const int old_left = left_;
  if (row < top_) {
    top_ = row;
  } else if (row > bottom()) {
    top_ = row - rows_ + 1;
  }
  // The step is half a window, and at least a column, so that a one-column window still moves.
  const int step = std::max(columns_ / 2, 1);
  if (column < left_) {
    left_ -= step * StepsToCover(left_ - column, step);
  } else if (column > right()) {
    left_ += step * StepsToCover(column - right(), step);
  }
  KeepWithinScreen();
  return top_ != old_top || left_ != old_left;
}

void TerminalWindow::KeepWithinScreen() {
  // No window size exceeds the screen's, so the upper bound is at least 1, as std::clamp requires.
  top_ = std::clamp(top_, 1, screen_rows_ - rows_ + 1);
  left_ = std::clamp(left_, 1, screen_columns_ - columns_ + 1);
}

}  // namespace tevlan
