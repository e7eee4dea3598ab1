// SPDX-License-Identifier: MIT

#include "terminal_keyboard.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/control_codes.hpp"
#include "terminal_input.hpp"

namespace tevlan {
namespace {

// A terminal sends a key's sequence in one piece, so the beginning of one with nothing after it for
// this long is settled.
constexpr int kEscapeWaitMs = 40;
constexpr int kForever = -1;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, TextScreen& screen, KeyTable keys,
                                   TypedAhead typed_ahead, StreamCalls& calls,
                                   KeyWaitTerminal* terminal)
    : fd_(fd),
      calls_(calls),
      own_waits_(fd),
      waits_(terminal != nullptr ? *terminal : own_waits_),
      screen_(screen),
      decoder_(std::move(keys)),
      line_feeds_are_enter_(typed_ahead.enter_as_line_feed ? typed_ahead.under_found_settings : 0) {
  TakeIn(typed_ahead.bytes);
}

// The screen is flushed only when the keyboard must wait, so keys that have already come,
// a paste above all, are drawn together in one write.
Key TerminalKeyboard::ReadKey() {
  const KeyWaitTurn turn(waits_);
  if (!turn.served()) return Key::Named(KeyName::kTerminalLost);
  for (;;) {
    if (!decoded_.empty()) {
      const Key key = decoded_.front();
      decoded_.pop_front();
      screen_.KeyRead();
      return key;
    }
    if (const std::optional<Key> key = decoder_.Next()) {
      screen_.KeyRead();
      return *key;
    }
    if (gone_) {
      if (!decoder_.Incomplete()) return Key::Named(KeyName::kTerminalLost);
      decoder_.Settle();
      continue;
    }
    if (Receive(0) > 0) continue;
    screen_.Flush();
    if (decoder_.Incomplete()) {
      if (Receive(kEscapeWaitMs) == 0) decoder_.Settle();
      continue;
    }
    Receive(kForever);
  }
}

bool TerminalKeyboard::KeyWaiting() {
  if (!decoded_.empty()) return true;
  if (decoder_.Empty() || decoder_.Incomplete()) Receive(0);
  return !decoder_.Empty() && !decoder_.Incomplete();
}

void TerminalKeyboard::DiscardTypeAhead() {
  decoded_.clear();
  decoder_.Clear();
  waits_.DropUnread();
  line_feeds_are_enter_ = 0;
}

WaitEnd TerminalKeyboard::WaitForKeyDown() {
  screen_.Flush();
  const KeyWaitTurn turn(waits_);
  if (!turn.served()) return WaitEnd::kTerminalLost;
  // What the terminal already holds was typed before the wait, so it is type-ahead, not the key. A
  // terminal sends each key in one piece, so a beginning among it is all there is of that key.
  for (std::size_t held = TypedBeforeWait(calls_, fd_); held > 0;) {
    const std::size_t got = Receive(0, std::min(held, kReadSize));
    if (got == 0) break;
    held -= got;
  }
  if (decoder_.Incomplete()) decoder_.Settle();
  TakeKeys();
  // Only a key ends the wait, because the terminal's reports are dropped on the way.
  for (const std::size_t typed_before = decoded_.size(); decoded_.size() == typed_before;) {
    if (gone_) return WaitEnd::kTerminalLost;
    if (!decoder_.Incomplete()) {
      Receive(kForever);
    } else if (Receive(kEscapeWaitMs) == 0) {
      decoder_.Settle();
    }
    TakeKeys();
  }
  screen_.KeyRead();
  return WaitEnd::kKeyDown;
}

void TerminalKeyboard::TakeKeys() {
  while (const std::optional<Key> key = decoder_.Next())
    decoded_.push_back(*key);
}

std::size_t TerminalKeyboard::Receive(int timeout_ms, std::size_t at_most) {
  std::array<char, kReadSize> bytes{};
  while (!gone_) {
    const TerminalInput got = ReadTerminal(
        calls_, fd_, std::span(bytes.data(), std::min(at_most, kReadSize)), timeout_ms);
    if (got.interrupted) {
      // A signal woke the wait. If the terminal changed its size, or was taken back after a stop
      // (which may have let the shell read the bytes that woke the wait), the screen is drawn anew.
      if (timeout_ms != 0) screen_.Flush();
      continue;
    }
    if (!got.ready) return 0;
    // In the run's mode a read waits for a byte, so one that gives none, like the failure of a
    // terminal whose other side has gone, is a hang-up.
    if (got.count == 0) {
      gone_ = true;
      return 0;
    }
    TakeIn(std::string_view(bytes.data(), got.count));
    return got.count;
  }
  return 0;
}

// Under the found settings Enter arrived as a line feed, but a line feed typed in the run's own
// mode is Ctrl-J, the line-feed command.
void TerminalKeyboard::TakeIn(std::string_view bytes) {
  if (line_feeds_are_enter_ == 0) {
    decoder_.Feed(bytes);
    return;
  }
  std::string converted(bytes);
  const std::size_t count = std::min(line_feeds_are_enter_, converted.size());
  std::replace(converted.begin(), converted.begin() + static_cast<std::ptrdiff_t>(count),
               static_cast<char>(control_code::kLineFeed),
               static_cast<char>(control_code::kCarriageReturn));
  line_feeds_are_enter_ -= count;
  decoder_.Feed(converted);
}

}  // namespace tevlan
