// Byte strings that stand for keys outside the general form of control sequences that the key
// decoder parses: the variants of particular terminals, and the key strings that the terminal's
// own terminfo entry names.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "terminal_capabilities.hpp"

namespace tevlan {

// The modifiers of a sequence's modifier parameter: 1 + the bits, 1 or less for none.
[[nodiscard]] KeyModifiers ModifiersOfParameter(int parameter);

// The key of the keypad in application mode whose sequence ends in `final_byte` (ESC O p is 0,
// ESC O n the point, ESC O M Enter...): it types its character.
[[nodiscard]] std::optional<Key> KeyOfKeypadFinal(char final_byte);

// The key that a terminfo key capability names ("kcub1" Left, "kf5" F5, "kLFT" Shift-Left,
// "kLFT5" Ctrl-Left: the digit is the modifier parameter), if it is a key the table takes.
[[nodiscard]] std::optional<Key> KeyOfCapability(std::string_view name);

class KeyTable {
 public:
  // The variants of the terminals in common use.
  KeyTable() : KeyTable(std::span<const KeyString>{}) {}
  // The variants and, ahead of them, the key strings of the terminal's entry. A string that
  // does not begin with ESC, or is only the introducer of a sequence, is left out: it would
  // take the meaning of a character (an entry whose Left is Ctrl-H would lose Backspace) or of
  // every sequence.
  explicit KeyTable(std::span<const KeyString> entry_keys);

  struct Match {
    std::size_t length = 0;  // 0 when no string begins the bytes
    Key key;
    // The bytes are the beginning of a longer string, whose rest may be on its way.
    bool could_grow = false;
  };
  // The longest string that begins `bytes`; of equal strings the entry's.
  [[nodiscard]] Match Find(std::string_view bytes) const;

 private:
  struct Entry {
    std::string bytes;
    Key key;
  };
  void Add(std::string bytes, Key key);

  std::vector<Entry> entries_;
};

}  // namespace tevlan
