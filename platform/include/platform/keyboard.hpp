// The keyboard: keys with their character and identity, the type-ahead buffer, key-down notice.
#pragma once

#include <cstdint>

namespace tevlan {

// What a key is, beyond its character. A key with a character (typed, or a control character
// typed with Ctrl, Enter as 13, Backspace as 8, Tab as 9, Esc as 27) is kCharacter.
enum class KeyName : std::uint8_t {
  kCharacter,
  kDelete,
  kInsert,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kCtrlLeft,
  kCtrlRight,
  kCtrlHome,
  kCtrlEnd,
  kCtrlPageUp,
  kCtrlPageDown,
  kShiftTab,
  kCtrlPrintScreen,
  kCtrlBreak,
  kCtrlTwo,           // the null character
  kFunction,          // F1 to F12, number in `code`
  kModifiedFunction,  // Shift, Ctrl or Alt with F1 to F12
  kAlt,               // Alt with a letter, a digit, "-" or "="
  kUnmappable,        // a typed character that no 8-bit code shows (sounds the bell)
  kOther,             // a key that no command uses (ignored without a bell)
};

struct Key {
  KeyName name = KeyName::kCharacter;
  std::uint8_t code = 0;  // the character for kCharacter, the number for kFunction

  static constexpr Key Character(std::uint8_t c) { return {KeyName::kCharacter, c}; }
  static constexpr Key Named(KeyName n, std::uint8_t code = 0) { return {n, code}; }
  friend constexpr bool operator==(Key, Key) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // False when the run has no console keyboard at all: then nothing can be waited for.
  [[nodiscard]] virtual bool Present() const = 0;
  // The next key, waiting for one if none has been typed.
  virtual Key ReadKey() = 0;
  [[nodiscard]] virtual bool KeyWaiting() = 0;
  virtual void DiscardTypeAhead() = 0;
  // Returns when a key goes down after the call began. Keys typed earlier and the key that
  // ends the wait stay in the type-ahead buffer, in their order.
  virtual void WaitForKeyDown() = 0;
};

}  // namespace tevlan
