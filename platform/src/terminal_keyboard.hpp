// The keyboard of a terminal: the bytes of its keys, decoded; the type-ahead buffer is what
// has been read from the terminal and not yet taken as keys.
#pragma once

#include <string_view>

#include "key_decoder.hpp"
#include "platform/keyboard.hpp"
#include "platform/text_screen.hpp"

namespace tevlan {

class TerminalKeyboard final : public Keyboard {
 public:
  // `screen` is flushed before the keyboard blocks, so the user sees what the run waits on,
  // and when the terminal changes size while the keyboard waits. `typed_ahead` is what was
  // read from the terminal before the keyboard took it over.
  TerminalKeyboard(int fd, TextScreen& screen, std::string_view typed_ahead = {})
      : fd_(fd), screen_(screen) {
    decoder_.Feed(typed_ahead);
  }

  [[nodiscard]] bool Present() const override { return true; }
  // A terminal that has gone away (hung up, or failing) gives Ctrl-C from then on, so the run
  // ends at its next prompt instead of waiting for ever.
  Key ReadKey() override;
  [[nodiscard]] bool KeyWaiting() override;
  void DiscardTypeAhead() override;
  // A terminal reports characters only: the wait ends when bytes arrive after it began.
  void WaitForKeyDown() override;

 private:
  // Moves what the terminal has sent into the decoder, waiting up to `timeout_ms` (-1: for
  // ever) for it. Whether bytes came.
  bool Receive(int timeout_ms);

  int fd_;
  TextScreen& screen_;
  KeyDecoder decoder_;
  bool gone_ = false;
};

}  // namespace tevlan
