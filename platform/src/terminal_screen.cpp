#include "terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include <sys/ioctl.h>

#include "code_page_glyphs.hpp"
#include "terminal_output.hpp"

namespace tevlan {
namespace {

constexpr int kColumns = 80;
constexpr int kMostRows = 25;

// A terminal that does not tell its size is taken to be a standard screen; one with fewer
// rows than that is used as it is.
int RowsOfTerminal(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return kMostRows;
  // Below two rows there would be no text area above the last row.
  return std::clamp(static_cast<int>(size.ws_row), 2, kMostRows);
}

}  // namespace

TerminalScreen::TerminalScreen(int fd, TerminalDisplayState& display_state)
    : fd_(fd), display_state_(display_state), rows_(RowsOfTerminal(fd)) {}

TerminalScreen::~TerminalScreen() {
  Flush();
}

// Where the run starts on the terminal cannot be read back yet, so it starts at the top.
ScreenGeometry TerminalScreen::Geometry() const {
  return {.columns = kColumns,
          .rows = rows_,
          .text_mode = true,
          .cursor_row = 1,
          .cursor_column = 1,
          .cursor_shape = CursorShape::kUnderline};
}

void TerminalScreen::Put(int row, int column, std::string_view characters) {
  if (row < 1 || row > rows_) return;
  if (column < 1) {
    const auto hidden = static_cast<std::size_t>(1 - column);
    if (hidden >= characters.size()) return;
    characters.remove_prefix(hidden);
    column = 1;
  }
  if (column > kColumns || characters.empty()) return;
  characters = characters.substr(0, static_cast<std::size_t>(kColumns - column + 1));
  PlaceTerminalCursor({row, column});
  for (const char c : characters) {
    pending_.append(GlyphOf(static_cast<std::uint8_t>(c)));
  }
  const int next_column = column + static_cast<int>(characters.size());
  // After the last column the terminal waits to wrap, a state best not relied on.
  terminal_cursor_ =
      next_column <= kColumns ? std::optional<Cell>(Cell{row, next_column}) : std::nullopt;
}

void TerminalScreen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom) return;
  // A region needs two rows at least; one row scrolled is that row blanked.
  if (top == bottom) {
    Clear(top, bottom);
    return;
  }
  pending_.append("\x1b[");
  AppendNumber(top);
  pending_.push_back(';');
  AppendNumber(bottom);
  pending_.push_back('r');
  terminal_cursor_.reset();
  PlaceTerminalCursor({bottom, 1});
  pending_.append(
      "\x1b"
      "D"
      "\x1b[r");
  terminal_cursor_.reset();
  pending_sets_region_ = true;
}

void TerminalScreen::Clear(int top, int bottom) {
  for (int row = std::max(top, 1); row <= std::min(bottom, rows_); ++row) {
    PlaceTerminalCursor({row, 1});
    pending_.append("\x1b[2K");
  }
}

// A terminal has no modes to switch: the switch only leaves a blank screen, homed.
void TerminalScreen::SetTextMode(int /*columns*/) {
  Clear(1, rows_);
  MoveCursor(1, 1);
}

void TerminalScreen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, rows_);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

// Sent at the next Flush: the write shows only the shape the cursor has at its end, so the
// hide and show around every redraw need not go out at all.
void TerminalScreen::SetCursorShape(CursorShape shape) {
  wanted_shape_ = shape;
}

void TerminalScreen::Bell() {
  pending_.push_back('\a');
}

void TerminalScreen::Flush() {
  PlaceTerminalCursor({cursor_row_, cursor_column_});
  SendCursorShape();
  if (pending_.empty()) return;
  // Should the write be cut short, the restore must not leave a region behind.
  if (pending_sets_region_) display_state_.scroll_region_set.store(true);
  WriteToTerminal(fd_, pending_);
  display_state_.scroll_region_set.store(false);
  pending_sets_region_ = false;
  pending_.clear();
}

void TerminalScreen::PlaceTerminalCursor(Cell cell) {
  if (terminal_cursor_ == cell) return;
  pending_.append("\x1b[");
  AppendNumber(cell.row);
  pending_.push_back(';');
  AppendNumber(cell.column);
  pending_.push_back('H');
  terminal_cursor_ = cell;
}

void TerminalScreen::SendCursorShape() {
  if (!wanted_shape_) return;
  display_state_.cursor_shape_changed.store(true);
  const CursorShape shape = *wanted_shape_;
  if (shape == CursorShape::kHidden) {
    if (cursor_visible_ != false) pending_.append("\x1b[?25l");
    cursor_visible_ = false;
    return;
  }
  if (terminal_shape_ != shape) {
    pending_.append(shape == CursorShape::kHalfBlock ? "\x1b[2 q" : "\x1b[4 q");
    terminal_shape_ = shape;
  }
  if (cursor_visible_ != true) pending_.append("\x1b[?25h");
  cursor_visible_ = true;
}

void TerminalScreen::AppendNumber(int value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  pending_.append(digits.data(), end);
}

}  // namespace tevlan
