// SPDX-License-Identifier: MIT

#include "terminal_echo_screen.hpp"

#include <algorithm>

#include "code_page_glyphs.hpp"
#include "terminal_output.hpp"
#include "terminal_signals.hpp"

namespace tevlan {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::string_view kLineFeed = "\n";

}  // namespace

TerminalEchoScreen::TerminalEchoScreen(int fd, TerminalCapabilities capabilities,
                                       TerminalDisplayState& display_state,
                                       std::optional<CursorPosition> start,
                                       std::optional<int> found_style)
    : fd_(fd),
      capabilities_(std::move(capabilities)),
      display_state_(display_state),
      start_row_(std::clamp(start.value_or(CursorPosition{}).row, 1, kRows)),
      start_column_(std::clamp(start.value_or(CursorPosition{}).column, 1, kColumns)),
      cursor_row_(start_row_),
      cursor_column_(start_column_),
      at_row_(start_row_),
      at_column_(start_column_),
      cursor_look_(capabilities_, found_style) {}

TerminalEchoScreen::~TerminalEchoScreen() {
  Flush();
}

ScreenGeometry TerminalEchoScreen::Geometry() const {
  return {.columns = kColumns,
          .rows = kRows,
          .text_mode = true,
          .cursor_row = start_row_,
          .cursor_column = start_column_,
          .cursor_shape = CursorShape::kUnderline};
}

void TerminalEchoScreen::Put(int row, int column, std::string_view characters) {
  if (row < 1 || row > kRows || column > kColumns) return;
  if (column < 1) {
    characters.remove_prefix(std::min(static_cast<std::size_t>(1 - column), characters.size()));
    column = 1;
  }
  characters = characters.substr(0, static_cast<std::size_t>(kColumns - column + 1));
  if (characters.empty()) return;
  MoveTo(row, column);
  for (const char c : characters)
    Send(GlyphOf(static_cast<std::uint8_t>(c)));
  const int next = column + static_cast<int>(characters.size());
  at_column_ = std::min(next, kColumns);
  wrap_pending_ = next > kColumns;
}

void TerminalEchoScreen::ScrollUp(int top, int bottom) {
  if (at_row_ >= top && at_row_ <= bottom) --at_row_;
}

void TerminalEchoScreen::Clear(int top, int bottom) {
  if (top > 1 || bottom < kRows) return;
  Send(capabilities_.clear_screen);
  at_row_ = 1;
  at_column_ = 1;
  wrap_pending_ = false;
  SendPending();
}

void TerminalEchoScreen::SetTextMode(int /*columns*/) {
  Clear(1, kRows);
  MoveCursor(1, 1);
}

void TerminalEchoScreen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void TerminalEchoScreen::SetCursorShape(CursorShape shape) {
  wanted_shape_ = shape;
}

void TerminalEchoScreen::Bell() {
  Send(capabilities_.bell);
}

void TerminalEchoScreen::Flush() {
  if (display_state_.lent.load()) {
    pending_.clear();
    return;
  }
  // When the terminal is taken back after a stop, its cursor is wherever the shell left it, and the
  // echo goes on from there.
  if (display_state_.redraw_needed.exchange(false)) {
    pending_.clear();
    at_row_ = cursor_row_;
    at_column_ = cursor_column_;
    wrap_pending_ = false;
    cursor_look_.Forget();
  }
  display_state_.size_changed.store(false);
  MoveTo(cursor_row_, cursor_column_);
  if (wanted_shape_) Send(cursor_look_.Change(*wanted_shape_));
  StoreRestoreBytes();
  SendPending();
}

void TerminalEchoScreen::SendPending() {
  if (display_state_.lent.load()) {
    pending_.clear();
    return;
  }
  if (pending_.empty()) return;
  WriteToTerminal(fd_, pending_);
  pending_.clear();
}

// The echo moves down by a carriage return and lines down, up by steps up, and along the row by
// steps. The line's first row may begin after the other writer's text, so a carriage return is no
// way back to a column of the line, only to the start of the next row.
void TerminalEchoScreen::MoveTo(int row, int column) {
  const TerminalCapabilities& entry = capabilities_;
  if (row == at_row_ && column == at_column_ && !wrap_pending_) return;
  if (row > at_row_) {
    if (at_column_ != 1 || wrap_pending_) Send(entry.carriage_return);
    Repeat(entry.scroll_forward.empty() ? kLineFeed : std::string_view(entry.scroll_forward),
           row - at_row_);
    at_column_ = 1;
    wrap_pending_ = false;
  } else if (row < at_row_) {
    Repeat(entry.cursor_up, at_row_ - row);
  }
  at_row_ = row;
  // While it waits to wrap the cursor stands on the last column, so a step left leaves that state,
  // and a step right again comes back to the last column.
  if (wrap_pending_) {
    Send(entry.cursor_left);
    at_column_ = kColumns - 1;
    wrap_pending_ = false;
  }
  if (column < at_column_) {
    if (entry.cursor_left.empty()) {
      Send(entry.carriage_return);
      at_column_ = 1;
    } else {
      Repeat(entry.cursor_left, at_column_ - column);
      at_column_ = column;
    }
  }
  if (column > at_column_) Repeat(entry.cursor_right, column - at_column_);
  at_column_ = column;
}

void TerminalEchoScreen::Repeat(std::string_view bytes, int times) {
  for (int step = 0; step < times; ++step)
    Send(bytes);
}

// Only the cursor's look is the screen's to give back.
void TerminalEchoScreen::StoreRestoreBytes() {
  const std::string bytes = cursor_look_.RestoreBytes();
  if (bytes == display_state_.RestoreBytes()) return;
  const TerminalSignals::Held held;
  display_state_.SetRestoreBytes(bytes);
}

}  // namespace tevlan
