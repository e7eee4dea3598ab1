// SPDX-License-Identifier: MIT

// The terminal screen draws the text screen on a terminal. It is always 80 columns by 25 rows,
// whatever the terminal's size.
//
// A terminal smaller than that shows a window of the screen that follows the cursor (see
// TerminalWindow); the window's place is settled at every Flush, and when it moves, or the
// terminal changes its size, the terminal is drawn anew from the screen's cells (a window that
// only moves down is followed by scrolling the terminal and drawing the rows that come into
// view). Every run of cells is placed with a cursor move of its own, so the terminal's
// automatic wrap is never relied on and rows never run into each other.
//
// Only what the terminal's entry has is sent: cursor_address to place the cursor, with cr and cud1
// where they say the same in fewer bytes; el to blank the rest of a row (without it,
// blanks); csr and ind to scroll the text area (without csr only the terminal's whole height
// can scroll, anything else is drawn again row by row); clear for a clear of every row; civis
// and cnorm to hide and show the cursor (without both it is never hidden); Ss and Se for the
// cursor's shape (without both, no shape is ever sent); bel. The bytes that give the terminal
// back what the screen changed (the scrolling region, the shape, the visibility) are composed
// from the same entry and left in the display state for the terminal session's restore.
//
// Everything drawn is gathered in one buffer and sent with one write per Flush. A cell's code
// is sent as its code-page glyph in UTF-8, never as a control byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.hpp"
#include "terminal_capabilities.hpp"
#include "terminal_cursor_look.hpp"
#include "terminal_cursor_report.hpp"
#include "terminal_session.hpp"
#include "terminal_window.hpp"

namespace tevlan {

class TerminalScreen final : public TextScreen {
 public:
  // `capabilities` must be those of a terminal that can address its cursor. `start` is where
  // the terminal's cursor stood when the run began, and `found_style` the cursor style it had
  // (a DECSCUSR number), if the terminal told them: the restore gives that style back, and the
  // entry's reset only where the terminal did not tell.
  TerminalScreen(int fd, TerminalCapabilities capabilities, TerminalDisplayState& display_state,
                 std::optional<CursorPosition> start = std::nullopt,
                 std::optional<int> found_style = std::nullopt);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  [[nodiscard]] ScreenGeometry Geometry() const override;
  void Put(int row, int column, std::string_view characters) override;
  void ScrollUp(int top, int bottom) override;
  void Clear(int top, int bottom) override;
  void SetTextMode(int columns) override;
  // The terminal's cursor follows at the next Flush, so that a run of moves sends one sequence.
  void MoveCursor(int row, int column) override;
  [[nodiscard]] int CursorRow() const override { return cursor_row_; }
  [[nodiscard]] int CursorColumn() const override { return cursor_column_; }
  // Like the position, the shape goes to the terminal at the next Flush.
  void SetCursorShape(CursorShape shape) override;
  void Bell() override;
  // Flush is also where a change of the terminal's size, and a terminal taken back after a stop,
  // are taken in.
  void Flush() override;
  // The size is read at the next Flush, whether or not a signal told of a change.
  void KeyRead() override { key_read_ = true; }

  // The window is the part of the screen that the terminal shows since the last Flush.
  [[nodiscard]] const TerminalWindow& window() const { return window_; }

 private:
  // A terminal cell is a place on the terminal, counted from 1.
  struct TerminalCell {
    int row;
    int column;
    friend bool operator==(TerminalCell, TerminalCell) = default;
  };
  struct Region {
    int top;
    int bottom;
    friend bool operator==(Region, Region) = default;
  };
  // A row holds a row of the screen as the run last drew it. Rows the run has not drawn are the
  // terminal's own and are not drawn again while the window stands where they were.
  struct Row {
    std::string codes;
    bool drawn = false;
  };

  // FollowTerminalSize gives true when the size changed.
  [[nodiscard]] bool FollowTerminalSize();
  void ForgetTerminalState();
  void DropPending();
  // ScrollWindowDown brings the terminal from `before` to the window as it stands now by scrolling,
  // if it can.
  [[nodiscard]] bool ScrollWindowDown(const TerminalWindow& before);
  void ClearTerminal();
  void DrawWindow();
  void DrawRow(int row, bool blank_on_terminal = false);
  void SendCodes(ScreenCell from, std::string_view codes);
  // CursorAfterText notes where the terminal's cursor is after text that ended before
  // `next_column`.
  void CursorAfterText(int row, int next_column);
  void BlankRestOfRow();
  // CanScroll says whether the terminal can scroll its rows top..bottom up by one, and
  // ScrollTerminal scrolls them.
  [[nodiscard]] bool CanScroll(int top, int bottom) const;
  void ScrollTerminal(int top, int bottom);
  [[nodiscard]] bool CanMoveDownFrom(int row) const;
  void PlaceTerminalCursor(TerminalCell cell);
  void SendCursorShape();
  void StoreRestoreBytes();
  void Send(std::string_view bytes) { pending_.append(bytes); }
  // Output that goes on without a read that would wait (a paste) is sent in blocks of this size,
  // between the screen's operations, as it is at a read.
  void FlushWhenFull() {
    if (pending_.size() >= kPendingLimit) Flush();
  }
  static constexpr std::size_t kPendingLimit = 65536;

  int fd_;
  TerminalCapabilities capabilities_;
  TerminalDisplayState& display_state_;
  CursorPosition start_;
  TerminalWindow window_;
  std::vector<Row> cells_;
  std::string pending_;
  int pending_bells_ = 0;
  bool key_read_ = false;
  int cursor_row_;
  int cursor_column_;

  // The terminal state says where the terminal's cursor stands and which scrolling region is set,
  // as far as that is known.
  struct TerminalState {
    std::optional<TerminalCell> cursor;
    // The cursor stands on the last column after a character there, and the next character would
    // wrap. Only a carriage return or an absolute move are sure to end that state.
    bool wrap_pending = false;
    std::optional<Region> region;
  };
  [[nodiscard]] TerminalState UnknownTerminalState() const;

  TerminalState terminal_;
  // This is the state as it was when the last Flush sent everything, so what gathered since may be
  // dropped.
  TerminalState terminal_at_flush_;
  std::optional<CursorShape> wanted_shape_;  // nothing until the run sets one
  TerminalCursorLook cursor_look_;
  // After the terminal was given back and taken again its rows are no one's, so the ones the run
  // never drew are blanked too.
  bool blank_undrawn_rows_ = false;
  // The run has cleared the whole terminal, so its rows and columns beyond the screen stay blank.
  bool whole_terminal_owned_ = false;

  // The restore needs say what the restore must give back, and what the bytes last stored for it
  // were made from. The bytes are made again only when that changes, not at every flush.
  struct RestoreNeeds {
    bool region = false;
    bool shape = false;
    bool visibility = false;
    int terminal_rows = 0;
    friend bool operator==(const RestoreNeeds&, const RestoreNeeds&) = default;
  };
  bool region_changed_ = false;
  RestoreNeeds restore_stored_for_;
};

}  // namespace tevlan
