// The keyboard of a terminal driven in line mode. The terminal edits each line itself and
// hands it over whole when Enter is typed, so a key is a byte of a handed-over line and a key
// wait ends at Enter. The type-ahead buffer is what has been handed over and not yet taken.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/keyboard.hpp"

namespace tevlan {

class LineModeKeyboard final : public Keyboard {
 public:
  explicit LineModeKeyboard(int fd) : fd_(fd) {}

  [[nodiscard]] bool Present() const override { return true; }
  // Waits for a line when none is at hand. The line feed that ends a line is Enter; the
  // terminal's end-of-file key, which hands over nothing, is Ctrl-D. A terminal that has gone
  // away gives Enter, so that nothing waits on it for ever.
  Key ReadKey() override;
  [[nodiscard]] bool KeyWaiting() override;
  void DiscardTypeAhead() override;
  // Lines handed over before the wait began are type-ahead and do not end it.
  void WaitForKeyDown() override;

 private:
  // Takes in what the terminal hands over, waiting up to `timeout_ms` (-1: for ever) for it.
  // Whether anything came.
  bool Receive(int timeout_ms);
  // Receive while the terminal does not echo: a key wait writes nothing, and the key that
  // answers the key prompt is not shown.
  bool ReceiveUnechoed();

  int fd_;
  std::deque<std::uint8_t> type_ahead_;
  bool gone_ = false;
};

}  // namespace tevlan
