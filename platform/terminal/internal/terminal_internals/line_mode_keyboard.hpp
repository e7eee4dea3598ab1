// SPDX-License-Identifier: MIT

// The keyboard of a terminal driven in line mode. The terminal edits each line itself and
// hands it over whole when Enter is typed, so a key is a byte of a handed-over line and a key
// wait ends at Enter. The type-ahead buffer is what has been handed over and not yet taken.
#pragma once

#include <cstdint>
#include <deque>

#include "key_wait_terminal.hpp"
#include "platform/keyboard.hpp"
#include "platform/stream_calls.hpp"

namespace tevlan {

class LineModeKeyboard final : public Keyboard {
 public:
  // The terminal is read through `calls`. Each wait sets the terminal through `terminal`, or,
  // without one, turns its echo off itself and back on after.
  explicit LineModeKeyboard(int fd, StreamCalls& calls = SystemStreamCalls(),
                            KeyWaitTerminal* terminal = nullptr)
      : fd_(fd),
        calls_(calls),
        own_waits_(fd, WaitSettings::kUnechoedLines),
        waits_(terminal != nullptr ? *terminal : own_waits_) {}
  LineModeKeyboard(const LineModeKeyboard&) = delete;
  LineModeKeyboard& operator=(const LineModeKeyboard&) = delete;

  [[nodiscard]] bool Present() const override { return true; }
  // ReadKey waits for a line when none is at hand. The line feed that ends a line is Enter; the
  // terminal's end-of-file key, which hands over nothing, is Ctrl-D. Once the lines handed
  // over are used up, a terminal that has hung up, whose other side has gone or that cannot
  // serve the wait is lost (KeyName::kTerminalLost), so that nothing waits on it for ever; a
  // read that fails otherwise throws DeviceError.
  Key ReadKey() override;
  [[nodiscard]] bool KeyWaiting() override;
  void DiscardTypeAhead() override;
  // Lines handed over before the wait began are type-ahead and do not end it; only those the
  // terminal held when the wait began are taken in before it.
  WaitEnd WaitForKeyDown() override;

 private:
  static constexpr std::size_t kReadSize = 256;

  // Receive takes in what the terminal hands over, at most `at_most` bytes, and waits up to
  // `timeout_ms` for it (-1 waits for ever). It gives how many bytes came, and the end-of-file
  // key counts as one.
  std::size_t Receive(int timeout_ms, std::size_t at_most = kReadSize);
  int fd_;
  StreamCalls& calls_;
  // While a wait receives, the terminal does not echo, so that a key wait writes nothing and
  // the key that answers the key prompt is not shown.
  StandaloneKeyWaits own_waits_;
  KeyWaitTerminal& waits_;
  std::deque<std::uint8_t> type_ahead_;
  bool gone_ = false;
};

}  // namespace tevlan
