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

struct TerminalSize {
  int rows = 0;  // 0: the terminal does not tell
  int columns = 0;
};

TerminalSize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

// A terminal that does not tell its size is taken to be a standard screen; one with fewer
// rows than that is used as it is, but below two rows there would be no text area above the
// last row, so the screen keeps two and the terminal shows what it can.
int ScreenRowsFor(TerminalSize size) {
  if (size.rows == 0) return kMostRows;
  return std::clamp(size.rows, 2, kMostRows);
}

bool IsBlank(char code) {
  return code == ' ' || code == '\0';
}

std::string BlankRow() {
  return std::string(kColumns, ' ');
}

// What the session's restore sends for what the screen has changed beyond its cells.
void NoteRestoreBytes(TerminalDisplayState& state) {
  std::string bytes;
  if (state.scroll_region_set.load())
    bytes.append(
        "\x1b"
        "7"
        "\x1b[r"
        "\x1b"
        "8");
  if (state.cursor_shape_changed.load()) bytes.append("\x1b[0 q\x1b[?25h");
  const TerminalSignals::Held held;
  state.SetRestoreBytes(bytes);
}

}  // namespace

TerminalScreen::TerminalScreen(int fd, TerminalDisplayState& display_state,
                               std::optional<CursorPosition> start)
    : fd_(fd), display_state_(display_state) {
  const TerminalSize size = SizeOf(fd);
  rows_ = ScreenRowsFor(size);
  terminal_rows_ = size.rows == 0 ? rows_ : size.rows;
  terminal_columns_ = size.columns == 0 ? kColumns : size.columns;
  cells_.assign(static_cast<std::size_t>(rows_), Row{BlankRow(), false});
  // A cursor beyond the screen's cells is taken to stand on its nearest cell.
  start_ = start.value_or(CursorPosition{});
  start_.row = std::clamp(start_.row, 1, rows_);
  start_.column = std::clamp(start_.column, 1, kColumns);
  cursor_row_ = start_.row;
  cursor_column_ = start_.column;
  if (start) terminal_cursor_ = Cell{start->row, start->column};
}

TerminalScreen::~TerminalScreen() {
  Flush();
}

ScreenGeometry TerminalScreen::Geometry() const {
  return {.columns = kColumns,
          .rows = rows_,
          .text_mode = true,
          .cursor_row = start_.row,
          .cursor_column = start_.column,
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
  Row& cells = cells_[static_cast<std::size_t>(row - 1)];
  cells.codes.replace(static_cast<std::size_t>(column - 1), characters.size(), characters);
  cells.drawn = true;
  SendCodes({row, column}, characters);
}

void TerminalScreen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom) return;
  const auto first = cells_.begin() + (top - 1);
  std::rotate(first, first + 1, cells_.begin() + bottom);
  cells_[static_cast<std::size_t>(bottom - 1)] = Row{BlankRow(), true};

  // The terminal scrolls the part of the region it shows; the row that comes up from below
  // its bottom is drawn from the cells.
  const int shown_bottom = std::min(bottom, VisibleRows());
  if (top > shown_bottom) return;
  if (top < shown_bottom) {
    // The region stays set from one scroll to the next, so that a scroll of the text area
    // costs a cursor move and an IND; setting it homes the cursor.
    if (region_ != std::pair{top, shown_bottom}) {
      pending_.append("\x1b[");
      AppendNumber(top);
      pending_.push_back(';');
      AppendNumber(shown_bottom);
      pending_.push_back('r');
      terminal_cursor_.reset();
      region_ = std::pair{top, shown_bottom};
    }
    // IND at the region's bottom scrolls it and leaves the cursor where it stands.
    PlaceTerminalCursor({shown_bottom, 1});
    pending_.append(
        "\x1b"
        "D");
  }
  // A region needs two rows at least; one row scrolled is that row drawn anew.
  if (top == shown_bottom || shown_bottom < bottom) DrawRow(shown_bottom);
}

void TerminalScreen::Clear(int top, int bottom) {
  for (int row = std::max(top, 1); row <= std::min(bottom, rows_); ++row) {
    cells_[static_cast<std::size_t>(row - 1)] = Row{BlankRow(), true};
    if (row > VisibleRows()) continue;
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
  ++pending_bells_;
}

void TerminalScreen::Flush() {
  if (display_state_.size_changed.exchange(false)) FollowTerminalSize();
  if (display_state_.redraw_needed.exchange(false)) {
    // The terminal was someone else's meanwhile: its cursor's shape is not the screen's.
    terminal_shape_.reset();
    cursor_visible_.reset();
    DrawAgain();
  }
  PlaceTerminalCursor({cursor_row_, cursor_column_});
  SendCursorShape();
  pending_bells_ = 0;
  if (pending_.empty()) return;
  // From the first write that sets a region on, the restore must reset it.
  if (region_ && !display_state_.scroll_region_set.exchange(true)) NoteRestoreBytes(display_state_);
  WriteToTerminal(fd_, pending_);
  pending_.clear();
}

int TerminalScreen::VisibleRows() const {
  return std::min(rows_, terminal_rows_);
}

// A dimension the terminal no longer tells keeps its last value.
void TerminalScreen::FollowTerminalSize() {
  const TerminalSize size = SizeOf(fd_);
  const int rows = size.rows == 0 ? terminal_rows_ : size.rows;
  const int columns = size.columns == 0 ? terminal_columns_ : size.columns;
  if (rows == terminal_rows_ && columns == terminal_columns_) return;
  terminal_rows_ = rows;
  terminal_columns_ = columns;
  DrawAgain();
}

// What was gathered for the old size is replaced by the run's rows as they stand now, which
// already hold all of it; only the bells are not in the cells.
void TerminalScreen::DrawAgain() {
  pending_.clear();
  // A region set for the old size may not fit the new one.
  if (region_) pending_.append("\x1b[r");
  region_.reset();
  terminal_cursor_.reset();
  for (int row = 1; row <= VisibleRows(); ++row)
    DrawRow(row);
  pending_.append(static_cast<std::size_t>(pending_bells_), '\a');
}

void TerminalScreen::DrawRow(int row) {
  const Row& cells = cells_[static_cast<std::size_t>(row - 1)];
  if (!cells.drawn) return;
  PlaceTerminalCursor({row, 1});
  pending_.append("\x1b[2K");
  const auto last = std::find_if_not(cells.codes.rbegin(), cells.codes.rend(), IsBlank);
  const auto length = static_cast<std::size_t>(cells.codes.rend() - last);
  SendCodes({row, 1}, std::string_view(cells.codes).substr(0, length));
}

// The part of a row's run of codes that fits on the terminal.
void TerminalScreen::SendCodes(Cell cell, std::string_view codes) {
  if (cell.row > terminal_rows_ || cell.column > terminal_columns_ || codes.empty()) return;
  codes = codes.substr(0, static_cast<std::size_t>(terminal_columns_ - cell.column + 1));
  PlaceTerminalCursor(cell);
  for (const char c : codes)
    pending_.append(GlyphOf(static_cast<std::uint8_t>(c)));
  const int next_column = cell.column + static_cast<int>(codes.size());
  // After the last column the terminal waits to wrap, a state best not relied on.
  terminal_cursor_ = next_column <= terminal_columns_
                         ? std::optional<Cell>(Cell{cell.row, next_column})
                         : std::nullopt;
}

// The terminal puts a cursor sent beyond its edges on the nearest cell, so that is where it
// is taken to stand.
void TerminalScreen::PlaceTerminalCursor(Cell cell) {
  cell = {std::min(cell.row, terminal_rows_), std::min(cell.column, terminal_columns_)};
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
  if (!display_state_.cursor_shape_changed.exchange(true)) NoteRestoreBytes(display_state_);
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
