// SPDX-License-Identifier: MIT

#include "line_mode_keyboard.hpp"

#include <algorithm>
#include <array>

#include "platform/control_codes.hpp"
#include "terminal_input.hpp"

namespace tevlan {
namespace {

constexpr int kForever = -1;

}  // namespace

Key LineModeKeyboard::ReadKey() {
  if (type_ahead_.empty() && !gone_) {
    const KeyWaitTurn turn(waits_);
    while (turn.served() && type_ahead_.empty() && !gone_)
      Receive(kForever);
  }
  if (type_ahead_.empty()) return Key::Named(KeyName::kTerminalLost);
  const std::uint8_t byte = type_ahead_.front();
  type_ahead_.pop_front();
  // The terminal's line editing ends a line with a line feed, where Enter was typed.
  return Key::Character(byte == control_code::kLineFeed ? control_code::kCarriageReturn : byte);
}

bool LineModeKeyboard::KeyWaiting() {
  if (type_ahead_.empty()) Receive(0);
  return !type_ahead_.empty();
}

void LineModeKeyboard::DiscardTypeAhead() {
  type_ahead_.clear();
  // A line begun but not yet ended is the terminal's to drop.
  waits_.DropUnread();
}

// The lines held are counted before the wait's settings silence the echo: a line that the
// terminal hands over once the echo is off was typed during the wait, and must end it. The
// wait keeps the terminal's line discipline, so the count stays true; lines the turn drops are
// simply not there to take in.
WaitEnd LineModeKeyboard::WaitForKeyDown() {
  std::size_t held = TypedBeforeWait(calls_, fd_);
  const KeyWaitTurn turn(waits_);
  if (!turn.served()) return WaitEnd::kTerminalLost;
  for (; held > 0;) {
    const std::size_t got = Receive(0, std::min(held, kReadSize));
    if (got == 0) break;
    held -= std::min(held, got);
  }
  Receive(kForever);
  return gone_ ? WaitEnd::kTerminalLost : WaitEnd::kKeyDown;
}

std::size_t LineModeKeyboard::Receive(int timeout_ms, std::size_t at_most) {
  std::array<char, kReadSize> bytes{};
  while (!gone_) {
    const TerminalInput got = ReadTerminal(
        calls_, fd_, std::span(bytes.data(), std::min(at_most, kReadSize)), timeout_ms);
    if (got.interrupted) continue;
    if (!got.ready) return 0;
    if (got.hung_up) {
      gone_ = true;
      return 0;
    }
    // When a terminal that is still there hands over nothing, its end-of-file key was typed at the
    // start of a line.
    if (got.count == 0) {
      type_ahead_.push_back(control_code::kCtrlD);
      return 1;
    }
    type_ahead_.insert(type_ahead_.end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(got.count));
    return got.count;
  }
  return 0;
}

}  // namespace tevlan
