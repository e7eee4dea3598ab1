// SPDX-License-Identifier: MIT

// The key table holds byte strings that stand for keys outside the general form of control
// sequences that the key decoder parses: the variants of particular terminals, and the key
// strings that the terminal's own terminfo entry names.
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

// A sequence's modifier parameter is 1 + the bits of its modifiers, and 1 or less means none.
[[nodiscard]] KeyModifiers ModifiersOfParameter(int parameter);

// KeyOfKeypadFinal gives the key of the keypad in application mode whose sequence ends in
// `final_byte` (ESC O p is 0, ESC O n the point, ESC O M Enter...). That key types its
// character.
[[nodiscard]] std::optional<Key> KeyOfKeypadFinal(char final_byte);

// KeyOfCapability gives the key that a terminfo key capability names, if it is a key the table
// takes: "kcub1" is Left, "kf5" F5, "kLFT" Shift-Left and "kLFT5" Ctrl-Left, where the digit
// is the modifier parameter.
[[nodiscard]] std::optional<Key> KeyOfCapability(std::string_view name);

class KeyTable {
 public:
  // The default table holds the variants of the terminals in common use.
  KeyTable() : KeyTable(std::span<const KeyString>{}) {}
  // This table holds the variants and, ahead of them, the key strings of the terminal's entry.
  // A string that does not begin with ESC, or is only the introducer of a sequence, is left
  // out, because it would take the meaning of a character (an entry whose Left is Ctrl-H would
  // lose Backspace) or of every sequence.
  explicit KeyTable(std::span<const KeyString> entry_keys);

  struct Match {
    std::size_t length = 0;  // 0 when no string begins the bytes
    Key key;
    // The bytes are the beginning of a longer string, whose rest may be on its way.
    bool could_grow = false;
  };
  // Find gives the longest string that begins `bytes`; of equal strings, the entry's wins.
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
