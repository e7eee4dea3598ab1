// SPDX-License-Identifier: MIT

#include "terminal_screen.hpp"

#include <algorithm>
#include <utility>

#include <sys/ioctl.h>

#include "code_page_glyphs.hpp"
#include "terminal_output.hpp"
#include "terminal_signals.hpp"

namespace tevlan {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// A row that a scroll has just brought up blank needs no blanking of its own.
constexpr bool kBlankOnTerminal = true;

struct TerminalSize {
  int rows = 0;  // 0 when the terminal does not tell
  int columns = 0;
};

TerminalSize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

bool IsBlank(char code) {
  return code == ' ' || code == '\0';
}

std::string BlankRow() {
  return std::string(kColumns, ' ');
}

}  // namespace

// A terminal that does not tell its size is taken to be as large as the screen.
TerminalScreen::TerminalScreen(int fd, TerminalCapabilities capabilities,
                               TerminalDisplayState& display_state,
                               std::optional<CursorPosition> start, std::optional<int> found_style)
    : fd_(fd),
      capabilities_(std::move(capabilities)),
      display_state_(display_state),
      window_({.rows = kRows, .columns = kColumns}),
      cursor_look_(capabilities_, found_style) {
  const TerminalSize size = SizeOf(fd);
  window_.Resize({.rows = size.rows == 0 ? kRows : size.rows,
                  .columns = size.columns == 0 ? kColumns : size.columns});
  cells_.assign(kRows, Row{BlankRow(), false});
  // A cursor beyond the screen's cells is taken to stand on its nearest cell.
  start_ = start.value_or(CursorPosition{});
  start_.row = std::clamp(start_.row, 1, kRows);
  start_.column = std::clamp(start_.column, 1, kColumns);
  cursor_row_ = start_.row;
  cursor_column_ = start_.column;
  terminal_ = UnknownTerminalState();
  if (start) terminal_.cursor = TerminalCell{start->row, start->column};
  terminal_at_flush_ = terminal_;
}

TerminalScreen::~TerminalScreen() {
  Flush();
}

ScreenGeometry TerminalScreen::Geometry() const {
  return {.columns = kColumns,
          .rows = kRows,
          .text_mode = true,
          .cursor_row = start_.row,
          .cursor_column = start_.column,
          .cursor_shape = CursorShape::kUnderline};
}

void TerminalScreen::Put(int row, int column, std::string_view characters) {
  FlushWhenFull();
  if (row < 1 || row > kRows) return;
  if (column < 1) {
    characters.remove_prefix(std::min(static_cast<std::size_t>(1 - column), characters.size()));
    column = 1;
  }
  if (column > kColumns || characters.empty()) return;
  characters = characters.substr(0, static_cast<std::size_t>(kColumns - column + 1));
  Row& cells = cells_[static_cast<std::size_t>(row - 1)];
  cells.codes.replace(static_cast<std::size_t>(column - 1), characters.size(), characters);
  cells.drawn = true;
  SendCodes({.row = row, .column = column}, characters);
}

void TerminalScreen::ScrollUp(int top, int bottom) {
  FlushWhenFull();
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top > bottom) return;
  const auto first = cells_.begin() + (top - 1);
  std::rotate(first, first + 1, cells_.begin() + bottom);
  cells_[static_cast<std::size_t>(bottom - 1)] = Row{BlankRow(), true};

  // The terminal scrolls the part of the rows it shows, and a row that comes up from below the
  // window is drawn from the cells.
  const int shown_top = std::max(top, window_.top());
  const int shown_bottom = std::min(bottom, window_.bottom());
  if (shown_top > shown_bottom) return;
  const int terminal_top = window_.TerminalRow(shown_top);
  const int terminal_bottom = window_.TerminalRow(shown_bottom);
  if (CanScroll(terminal_top, terminal_bottom)) {
    ScrollTerminal(terminal_top, terminal_bottom);
    if (shown_bottom < bottom) DrawRow(shown_bottom, kBlankOnTerminal);
    return;
  }
  for (int row = shown_top; row <= shown_bottom; ++row)
    DrawRow(row);
}

void TerminalScreen::Clear(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  for (int row = top; row <= bottom; ++row)
    cells_[static_cast<std::size_t>(row - 1)] = Row{BlankRow(), true};
  // A clear of the whole screen clears the whole terminal, whatever its size, because what the
  // shell left beyond the screen's rows and columns would otherwise stay in view for the whole run.
  if (top == 1 && bottom == kRows) {
    ClearTerminal();
    whole_terminal_owned_ = true;
    return;
  }
  const int shown_top = std::max(top, window_.top());
  const int shown_bottom = std::min(bottom, window_.bottom());
  if (shown_top > shown_bottom) return;
  // When the rows are all the window's, every row of the terminal is cleared at once.
  if (shown_top == window_.top() && shown_bottom == window_.bottom() &&
      window_.FillsTerminalRows() && !capabilities_.clear_screen.empty()) {
    ClearTerminal();
    return;
  }
  for (int row = shown_top; row <= shown_bottom; ++row) {
    PlaceTerminalCursor({window_.TerminalRow(row), 1});
    BlankRestOfRow();
  }
}

// The terminal is cleared with the entry's clear, or row by row over all its rows.
void TerminalScreen::ClearTerminal() {
  if (!capabilities_.clear_screen.empty()) {
    Send(capabilities_.clear_screen);
    terminal_.cursor = TerminalCell{1, 1};
    terminal_.wrap_pending = false;
    return;
  }
  for (int row = 1; row <= window_.terminal_rows(); ++row) {
    PlaceTerminalCursor({row, 1});
    BlankRestOfRow();
  }
}

// A terminal has no modes to switch, so the switch only leaves a blank screen, homed.
void TerminalScreen::SetTextMode(int /*columns*/) {
  Clear(1, kRows);
  MoveCursor(1, 1);
}

void TerminalScreen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

// The shape is sent at the next Flush. The write shows only the shape the cursor has at its end, so
// the hide and show around every redraw need not go out at all.
void TerminalScreen::SetCursorShape(CursorShape shape) {
  wanted_shape_ = shape;
}

void TerminalScreen::Bell() {
  FlushWhenFull();
  if (capabilities_.bell.empty()) return;
  Send(capabilities_.bell);
  ++pending_bells_;
}

void TerminalScreen::Flush() {
  // The cells keep everything drawn meanwhile, so that the terminal can be drawn anew when it is
  // taken back.
  if (display_state_.lent.load()) {
    DropPending();
    return;
  }
  const TerminalWindow before = window_;
  const bool taken_back = display_state_.redraw_needed.exchange(false);
  const bool size_noted = display_state_.size_changed.exchange(false);
  const bool after_key = std::exchange(key_read_, false);
  // The size is read anew after a stop too, because it may have changed meanwhile. After a key it
  // is read in case no signal came.
  const bool resized = (size_noted || taken_back || after_key) && FollowTerminalSize();
  window_.Follow({.row = cursor_row_, .column = cursor_column_});
  if (taken_back || resized) {
    DropPending();
    // A terminal may move its cursor and reset its region when it changes size.
    terminal_ = UnknownTerminalState();
    if (taken_back) ForgetTerminalState();
    DrawWindow();
  } else if (!(window_ == before) && !ScrollWindowDown(before)) {
    DropPending();
    DrawWindow();
  }
  PlaceTerminalCursor({window_.TerminalRow(cursor_row_), window_.TerminalColumn(cursor_column_)});
  SendCursorShape();
  pending_bells_ = 0;
  terminal_at_flush_ = terminal_;
  // The restore bytes are stored before the bytes that change the terminal go out, so that a
  // restore at any moment after them undoes them.
  StoreRestoreBytes();
  if (pending_.empty()) return;
  WriteToTerminal(fd_, pending_);
  pending_.clear();
}

// A dimension the terminal no longer tells keeps its last value.
bool TerminalScreen::FollowTerminalSize() {
  const TerminalSize size = SizeOf(fd_);
  const int rows = size.rows == 0 ? window_.terminal_rows() : size.rows;
  const int columns = size.columns == 0 ? window_.terminal_columns() : size.columns;
  if (rows == window_.terminal_rows() && columns == window_.terminal_columns()) return false;
  window_.Resize({.rows = rows, .columns = columns});
  return true;
}

// Without csr the region can only be the whole terminal, since nothing ever changes it.
TerminalScreen::TerminalState TerminalScreen::UnknownTerminalState() const {
  TerminalState unknown;
  if (capabilities_.scroll_region.empty()) unknown.region = Region{1, window_.terminal_rows()};
  return unknown;
}

// A terminal that was given back meanwhile may show anything, with any cursor.
void TerminalScreen::ForgetTerminalState() {
  cursor_look_.Forget();
  blank_undrawn_rows_ = true;
}

// What was gathered since the last Flush is dropped, as if it had never been sent. The bells are
// kept, since they are not in the cells.
void TerminalScreen::DropPending() {
  pending_.clear();
  terminal_ = terminal_at_flush_;
}

// Output that goes on down a short terminal moves the window a row at a time, so the terminal
// scrolls all its rows and only the rows that come into view are drawn.
bool TerminalScreen::ScrollWindowDown(const TerminalWindow& before) {
  const int down = window_.top() - before.top();
  if (window_.left() != before.left() || window_.rows() != before.rows() ||
      window_.columns() != before.columns()) {
    return false;
  }
  if (down <= 0 || down >= window_.rows() || !window_.FillsTerminalRows() ||
      !CanScroll(1, window_.rows())) {
    return false;
  }
  for (int line = 0; line < down; ++line)
    ScrollTerminal(1, window_.rows());
  for (int row = window_.bottom() - down + 1; row <= window_.bottom(); ++row)
    DrawRow(row, kBlankOnTerminal);
  return true;
}

// DrawWindow draws every row the window shows from the cells, which hold all that was drawn, and
// rings the bells that rang meanwhile. Once the run has cleared the whole terminal, what lies
// beyond the window (a shell's lines after a stop, rows a grown terminal brings) is blanked again
// too.
void TerminalScreen::DrawWindow() {
  const bool beyond_window =
      whole_terminal_owned_ &&
      (window_.rows() < window_.terminal_rows() || window_.columns() < window_.terminal_columns());
  if (beyond_window && !capabilities_.clear_screen.empty()) {
    ClearTerminal();
    for (int row = window_.top(); row <= window_.bottom(); ++row)
      DrawRow(row, kBlankOnTerminal);
  } else {
    for (int row = window_.top(); row <= window_.bottom(); ++row)
      DrawRow(row);
    for (int row = window_.rows() + 1; beyond_window && row <= window_.terminal_rows(); ++row) {
      PlaceTerminalCursor({row, 1});
      BlankRestOfRow();
    }
  }
  for (int bell = 0; bell < pending_bells_; ++bell)
    Send(capabilities_.bell);
}

void TerminalScreen::DrawRow(int row, bool blank_on_terminal) {
  const Row& cells = cells_[static_cast<std::size_t>(row - 1)];
  const bool window_home = window_.top() == 1 && window_.left() == 1;
  if (!cells.drawn && window_home && !blank_undrawn_rows_) return;
  std::string_view shown;
  if (cells.drawn) {
    shown = std::string_view(cells.codes)
                .substr(static_cast<std::size_t>(window_.left() - 1),
                        static_cast<std::size_t>(window_.columns()));
    const auto last = std::find_if_not(shown.rbegin(), shown.rend(), IsBlank);
    shown = shown.substr(0, static_cast<std::size_t>(shown.rend() - last));
  }
  if (shown.empty() && blank_on_terminal) return;
  PlaceTerminalCursor({window_.TerminalRow(row), 1});
  SendCodes({.row = row, .column = window_.left()}, shown);
  // A terminal wider than the window has columns beyond it on every row.
  if (!blank_on_terminal && static_cast<int>(shown.size()) < window_.terminal_columns()) {
    BlankRestOfRow();
  }
}

// SendCodes sends the part of a row's run of codes that the window shows.
void TerminalScreen::SendCodes(ScreenCell from, std::string_view codes) {
  const auto [row, column] = from;
  if (!window_.ShowsRow(row) || codes.empty()) return;
  const int first = std::max(column, window_.left());
  const int last = std::min(column + static_cast<int>(codes.size()) - 1, window_.right());
  if (first > last) return;
  codes = codes.substr(static_cast<std::size_t>(first - column),
                       static_cast<std::size_t>(last - first + 1));
  const TerminalCell at{window_.TerminalRow(row), window_.TerminalColumn(first)};
  PlaceTerminalCursor(at);
  for (const char c : codes)
    Send(GlyphOf(static_cast<std::uint8_t>(c)));
  CursorAfterText(at.row, at.column + static_cast<int>(codes.size()));
}

void TerminalScreen::CursorAfterText(int row, int next_column) {
  const int edge = window_.terminal_columns();
  terminal_.cursor = TerminalCell{row, std::min(next_column, edge)};
  terminal_.wrap_pending = next_column > edge;
}

// BlankRestOfRow blanks from the terminal's cursor, which is known, to the terminal's right edge.
void TerminalScreen::BlankRestOfRow() {
  if (!capabilities_.clear_to_line_end.empty()) {
    Send(capabilities_.clear_to_line_end);
    return;
  }
  const TerminalCell at = terminal_.cursor.value_or(TerminalCell{1, 1});
  const int edge = window_.terminal_columns();
  if (terminal_.wrap_pending || at.column > edge) return;
  Send(std::string(static_cast<std::size_t>(edge - at.column + 1), ' '));
  CursorAfterText(at.row, edge + 1);
}

bool TerminalScreen::CanScroll(int top, int bottom) const {
  if (top >= bottom || capabilities_.scroll_forward.empty()) return false;
  return terminal_.region == Region{top, bottom} || !capabilities_.scroll_region.empty();
}

// The region stays set from one scroll to the next, so that a scroll of the text area sends only an
// ind and, at most, a cursor move.
void TerminalScreen::ScrollTerminal(int top, int bottom) {
  if (terminal_.region != Region{top, bottom}) {
    Send(capabilities_.ScrollRegion(top, bottom));
    // Setting a region may move the cursor anywhere (most terminals home it).
    terminal_.region = Region{top, bottom};
    terminal_.cursor.reset();
    terminal_.wrap_pending = false;
    region_changed_ = true;
  }
  // At the region's bottom ind scrolls it, whatever the cursor's column, and leaves the cursor in
  // its column. After a character in the last column that column is uncertain.
  if (!terminal_.cursor || terminal_.cursor->row != bottom) PlaceTerminalCursor({bottom, 1});
  Send(capabilities_.scroll_forward);
  if (terminal_.wrap_pending) terminal_.cursor.reset();
  terminal_.wrap_pending = false;
}

// cud1 would scroll at the region's bottom, and does nothing sure on the terminal's last row.
bool TerminalScreen::CanMoveDownFrom(int row) const {
  return !capabilities_.cursor_down.empty() && terminal_.region &&
         row != terminal_.region->bottom && row < window_.terminal_rows();
}

// The terminal puts a cursor sent beyond its edges on the nearest cell, so that is where it
// is taken to stand. From a known place, a carriage return and a line down are shorter than
// an absolute move to the start of the next row.
void TerminalScreen::PlaceTerminalCursor(TerminalCell cell) {
  cell = {std::clamp(cell.row, 1, window_.terminal_rows()),
          std::clamp(cell.column, 1, window_.terminal_columns())};
  if (terminal_.cursor == cell && !terminal_.wrap_pending) return;
  std::string move = capabilities_.CursorAddress(cell.row, cell.column);
  if (terminal_.cursor) {
    const TerminalCell from = *terminal_.cursor;
    std::string relative;
    bool reachable = true;
    if (cell.column == 1 && (from.column != 1 || terminal_.wrap_pending)) {
      relative = capabilities_.carriage_return;
      reachable = !relative.empty();
    } else if (cell.column != from.column || terminal_.wrap_pending) {
      reachable = false;
    }
    if (cell.row == from.row + 1 && CanMoveDownFrom(from.row)) {
      relative += capabilities_.cursor_down;
    } else if (cell.row != from.row) {
      reachable = false;
    }
    if (reachable && relative.size() < move.size()) move = relative;
  }
  Send(move);
  terminal_.cursor = cell;
  terminal_.wrap_pending = false;
}

void TerminalScreen::SendCursorShape() {
  if (wanted_shape_) Send(cursor_look_.Change(*wanted_shape_));
}

// The restore bytes set the scrolling region back over all the terminal's rows (keeping the cursor
// where it stands, when the entry can save it), give back the cursor style the terminal had (its
// entry's reset where the terminal did not tell it), and show the cursor.
void TerminalScreen::StoreRestoreBytes() {
  const RestoreNeeds needs{region_changed_, cursor_look_.shape_changed(),
                           cursor_look_.visibility_changed(), window_.terminal_rows()};
  if (needs == restore_stored_for_) return;
  restore_stored_for_ = needs;
  const TerminalCapabilities& entry = capabilities_;
  std::string bytes;
  if (region_changed_) {
    const std::string whole = entry.ScrollRegion(1, window_.terminal_rows());
    if (!entry.save_cursor.empty() && !entry.restore_cursor.empty()) {
      bytes = entry.save_cursor + whole + entry.restore_cursor;
    } else {
      bytes = whole;
    }
  }
  bytes += cursor_look_.RestoreBytes();
  const TerminalSignals::Held held;
  display_state_.SetRestoreBytes(bytes);
}

}  // namespace tevlan
