// Turns the bytes a terminal sends for its keys into keys of the keyboard.
//
// Control sequences are parsed in general form rather than matched against a list, so a key
// is recognised with its modifiers whichever terminal sends it: ESC [ params final (with the
// two-byte form ESC [ [ letter for F1 to F5), and ESC O params final. A modifier parameter
// is 1 + bits (1 Shift, 2 Alt, 4 Ctrl, 8 Meta, taken as Alt). The decoder does no I/O: the
// caller feeds it what the terminal sent and applies the wait that tells a lone Esc from the
// start of a sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"

namespace tevlan {

class KeyDecoder {
 public:
  void Feed(std::string_view bytes);

  // The next complete key, or nothing while no byte is held or the held bytes are only the
  // beginning of a key. A beginning is never guessed at; an unknown or malformed sequence is
  // one kOther key, and the bytes after it are decoded as keys of their own.
  std::optional<Key> Next();

  [[nodiscard]] bool Empty() const { return front_ == held_.size(); }
  // The held bytes begin a key that is not complete yet.
  [[nodiscard]] bool Incomplete() const;

  // Nothing more came within the caller's wait after an Esc: the Esc is the Esc key, and
  // true is returned. Other incomplete keys go on waiting (false).
  bool SettleLoneEscape();

  void Clear();

 private:
  [[nodiscard]] std::string_view Held() const;

  std::string held_;
  std::size_t front_ = 0;
  bool escape_settled_ = false;
};

}  // namespace tevlan
