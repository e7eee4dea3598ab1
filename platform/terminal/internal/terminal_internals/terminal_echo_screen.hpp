// SPDX-License-Identifier: MIT

// The echo screen serves a run whose standard output is not the terminal its keys are typed on.
// What is drawn there is the echo of the line being edited, and the terminal is shared with
// whatever shows standard output on it (`tevlan | tee log`), whose text this screen never knows. So
// the echo moves only relative to where the terminal's cursor stands: carriage return, a line down
// (ind, or a line feed), and the entry's steps left, right and up. It never moves to an absolute
// place, which would land on the other writer's lines. Nothing is kept to be drawn again, so after
// a stop the echo goes on from wherever the cursor is then.
//
// The clear of the whole screen is the one exception. It is the entry's clear, sent at once, so
// that it reaches the terminal before anything written to standard output at the same time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.hpp"
#include "terminal_capabilities.hpp"
#include "terminal_cursor_look.hpp"
#include "terminal_cursor_report.hpp"
#include "terminal_session.hpp"

namespace tevlan {

class TerminalEchoScreen final : public TextScreen {
 public:
  // As for TerminalScreen, `start` and `found_style` are what the terminal told of its cursor.
  TerminalEchoScreen(int fd, TerminalCapabilities capabilities, TerminalDisplayState& display_state,
                     std::optional<CursorPosition> start = std::nullopt,
                     std::optional<int> found_style = std::nullopt);
  ~TerminalEchoScreen() override;
  TerminalEchoScreen(const TerminalEchoScreen&) = delete;
  TerminalEchoScreen& operator=(const TerminalEchoScreen&) = delete;

  [[nodiscard]] ScreenGeometry Geometry() const override;
  void Put(int row, int column, std::string_view characters) override;
  // The terminal scrolls by itself when a line down reaches its bottom, so only the place of the
  // line on the screen moves.
  void ScrollUp(int top, int bottom) override;
  // Only a clear of the whole screen reaches the terminal.
  void Clear(int top, int bottom) override;
  void SetTextMode(int columns) override;
  void MoveCursor(int row, int column) override;
  [[nodiscard]] int CursorRow() const override { return cursor_row_; }
  [[nodiscard]] int CursorColumn() const override { return cursor_column_; }
  void SetCursorShape(CursorShape shape) override;
  void Bell() override;
  void Flush() override;

 private:
  // MoveTo moves from where the terminal's cursor stands, in the screen's rows and columns.
  void MoveTo(int row, int column);
  void Repeat(std::string_view bytes, int times);
  void Send(std::string_view bytes) { pending_.append(bytes); }
  // SendPending sends what is gathered, unless the terminal is lent.
  void SendPending();
  void StoreRestoreBytes();

  int fd_;
  TerminalCapabilities capabilities_;
  TerminalDisplayState& display_state_;
  int start_row_;
  int start_column_;
  int cursor_row_;
  int cursor_column_;
  // These say where the terminal's cursor stands as far as the echo has moved it. After a character
  // in the last column the terminal may wait to wrap, and only a carriage return is sure then.
  int at_row_;
  int at_column_;
  bool wrap_pending_ = false;
  std::optional<CursorShape> wanted_shape_;
  TerminalCursorLook cursor_look_;
  std::string pending_;
};

}  // namespace tevlan
