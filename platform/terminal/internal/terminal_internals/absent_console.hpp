// SPDX-License-Identifier: MIT

// A run that has no console gets this screen and keyboard: nothing is shown and no key comes.
#pragma once

#include <string>
#include <utility>

#include "platform/keyboard.hpp"
#include "platform/terminal_identity.hpp"
#include "platform/text_screen.hpp"
#include "terminal_output.hpp"

namespace tevlan {

class AbsentScreen final : public TextScreen {
 public:
  AbsentScreen() = default;
  // A run with both streams redirected draws nothing on the terminal it was started from, yet
  // its keys come from there, and the clear of the whole screen clears that terminal with
  // `clear_bytes` (the sequence of its entry). It does not clear from the background, where the
  // screen is the user's work in the foreground.
  AbsentScreen(int terminal_fd, std::string clear_bytes)
      : terminal_fd_(terminal_fd), clear_bytes_(std::move(clear_bytes)) {}

  [[nodiscard]] ScreenGeometry Geometry() const override { return {}; }
  void Put(int, int, std::string_view) override {}
  void ScrollUp(int, int) override {}
  void Clear(int top, int bottom) override {
    if (terminal_fd_ >= 0 && top == 1 && bottom >= Geometry().rows &&
        InForegroundOf(terminal_fd_)) {
      WriteToTerminal(terminal_fd_, clear_bytes_);
    }
  }
  void SetTextMode(int) override {}
  // An override keeps the screen interface's parameters.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  void MoveCursor(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  [[nodiscard]] int CursorRow() const override { return row_; }
  [[nodiscard]] int CursorColumn() const override { return column_; }
  void SetCursorShape(CursorShape) override {}
  void Bell() override {}

 private:
  int terminal_fd_ = -1;
  std::string clear_bytes_;
  int row_ = 1;
  int column_ = 1;
};

// Nothing waits for this keyboard: the key wait and the key prompt ask Present() first, and
// the line editor reads keys only when standard input is a terminal, which is then the
// keyboard. Should a key be read all the same, there is no terminal to give one, so it reads
// as lost and nothing can wait for it for ever.
class AbsentKeyboard final : public Keyboard {
 public:
  [[nodiscard]] bool Present() const override { return false; }
  Key ReadKey() override { return Key::Named(KeyName::kTerminalLost); }
  [[nodiscard]] bool KeyWaiting() override { return false; }
  void DiscardTypeAhead() override {}
  WaitEnd WaitForKeyDown() override { return WaitEnd::kTerminalLost; }
};

}  // namespace tevlan
