// The keyboard: keys with their character and identity, the type-ahead buffer, key-down notice.
#pragma once

#include <cstdint>

namespace tevlan {

// What a key is. The keyboard says which key went down and with which modifiers; what a key
// does is for the program to decide.
enum class KeyName : std::uint8_t {
  // A key that types a character (in `code`): also a control character typed with Ctrl, Enter
  // as 13, Backspace as 8, Tab as 9, Esc as 27.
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
  kFunction,     // F1, F2, ...: the number in `code`
  kBreak,        // a key that no terminal can send, only a keyboard of its own (Ctrl-Break)
  kPrintScreen,  // likewise (Ctrl-PrtSc)
  kUnmappable,   // a typed character that no 8-bit code shows
  kUnknown,      // a sequence that names no key, or bytes that are no character
  // No key: the keyboard's terminal has hung up or its other side has gone, so that nothing
  // will come from it any more, or the run may not read it now, or there is no terminal at
  // all. What it means is for the reader to decide.
  kTerminalLost,
};

// The bits of the modifier parameter that terminals put into their key sequences (the
// parameter is 1 + the bits); Meta counts as Alt.
enum class KeyModifiers : std::uint8_t { kNone = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

struct Key {
  KeyName name = KeyName::kCharacter;
  std::uint8_t code = 0;  // the character of kCharacter, the number of kFunction
  KeyModifiers modifiers = KeyModifiers::kNone;

  static constexpr Key Character(std::uint8_t c, KeyModifiers held = KeyModifiers::kNone) {
    return {KeyName::kCharacter, c, held};
  }
  static constexpr Key Named(KeyName n, KeyModifiers held = KeyModifiers::kNone) {
    return {n, 0, held};
  }
  static constexpr Key Function(std::uint8_t number, KeyModifiers held = KeyModifiers::kNone) {
    return {KeyName::kFunction, number, held};
  }

  [[nodiscard]] constexpr bool Has(KeyModifiers modifier) const {
    return (modifiers & modifier) != KeyModifiers::kNone;
  }
  [[nodiscard]] constexpr Key With(KeyModifiers more) const {
    return {name, code, modifiers | more};
  }
  friend constexpr bool operator==(Key, Key) = default;
};

// How a wait for a key down ended.
enum class WaitEnd : std::uint8_t {
  kKeyDown,
  // The terminal is lost (KeyName::kTerminalLost): no key will end the wait.
  kTerminalLost,
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // False when the run has no console keyboard at all: then nothing can be waited for.
  [[nodiscard]] virtual bool Present() const = 0;
  // The next key, waiting for one if none has been typed; once the terminal is lost, and with
  // no terminal at all, a key named kTerminalLost.
  virtual Key ReadKey() = 0;
  [[nodiscard]] virtual bool KeyWaiting() = 0;
  virtual void DiscardTypeAhead() = 0;
  // Returns when a key goes down after the call began. Keys typed earlier and the key that
  // ends the wait stay in the type-ahead buffer, in their order. Also returns when the terminal
  // is lost, and says which of the two ended the wait.
  virtual WaitEnd WaitForKeyDown() = 0;
};

}  // namespace tevlan
