// SPDX-License-Identifier: MIT

// The terminal keyboard decodes the bytes of a terminal's keys. Its type-ahead buffer is what has
// been read from the terminal and not yet taken as keys.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "key_decoder.hpp"
#include "key_table.hpp"
#include "key_wait_terminal.hpp"
#include "platform/keyboard.hpp"
#include "platform/stream_calls.hpp"
#include "platform/text_screen.hpp"

namespace tevlan {

// This is what the terminal held for the keyboard before the keyboard took the terminal over.
struct TypedAhead {
  // These bytes were read from the terminal already, while the screen asked where the cursor
  // stands.
  std::string_view bytes;
  // How many of the first bytes from the terminal, those above included, were typed before
  // the run set the terminal's mode, and whether the terminal's settings as found turned the
  // carriage return of Enter into a line feed in them.
  std::size_t under_found_settings = 0;
  bool enter_as_line_feed = false;
};

class TerminalKeyboard final : public Keyboard {
 public:
  // `screen` is flushed before the keyboard blocks, so the user sees what the run waits on,
  // and when the terminal changes size while the keyboard waits. The terminal is read through
  // `calls`, and set for each wait through `terminal`; without one, its owner has set it for
  // the keys already.
  TerminalKeyboard(int fd, TextScreen& screen, KeyTable keys = {}, TypedAhead typed_ahead = {},
                   StreamCalls& calls = SystemStreamCalls(), KeyWaitTerminal* terminal = nullptr);
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  [[nodiscard]] bool Present() const override { return true; }
  // Once the keys that came are used up, a terminal that has hung up, or whose other side has
  // gone, is lost (KeyName::kTerminalLost) from then on, so that nothing waits on it for ever;
  // a read that fails otherwise throws DeviceError. The beginning of a key that nothing
  // completes within the Esc wait is settled (KeyDecoder), so no key typed after it is lost.
  // A terminal that cannot serve the wait is lost for that read.
  Key ReadKey() override;
  // KeyWaiting says whether a whole key is there; the beginning of one is not yet a key.
  [[nodiscard]] bool KeyWaiting() override;
  void DiscardTypeAhead() override;
  // A terminal reports characters only, so the wait ends when a key arrives after it began; what
  // the terminal says of itself (KeyDecoder) is no key. Only what the terminal held when the
  // wait began is taken in before (TypedBeforeWait), so a paste that goes on ends the wait
  // instead of gathering in memory.
  WaitEnd WaitForKeyDown() override;

 private:
  // Receive moves what the terminal has sent, at most `at_most` bytes, into the decoder, and waits
  // up to `timeout_ms` for it (-1 waits for ever). It gives how many bytes came.
  std::size_t Receive(int timeout_ms, std::size_t at_most = kReadSize);
  void TakeIn(std::string_view bytes);
  // TakeKeys moves the whole keys out of the decoder, behind those taken before.
  void TakeKeys();

  static constexpr std::size_t kReadSize = 256;

  int fd_;
  StreamCalls& calls_;
  StandaloneKeyWaits own_waits_;
  KeyWaitTerminal& waits_;
  TextScreen& screen_;
  KeyDecoder decoder_;
  // This keeps the keys decoded while a key wait looked for the one that ends it, in their order.
  std::deque<Key> decoded_;
  // This counts the bytes still to come that the found settings converted, when they made Enter a
  // line feed.
  std::size_t line_feeds_are_enter_ = 0;
  bool gone_ = false;
};

}  // namespace tevlan
