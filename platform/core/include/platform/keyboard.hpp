// SPDX-License-Identifier: MIT

// The keyboard reports keys with their character and identity, keeps the type-ahead buffer
// and tells when a key goes down.
#pragma once

#include <cstdint>

namespace tevlan {

// A key name says what a key is. The keyboard says which key went down and with which
// modifiers; the program decides what a key does.
enum class KeyName : std::uint8_t {
  // A key that types a character puts it in `code`. That includes a control character typed
  // with Ctrl, and Enter as 13, Backspace as 8, Tab as 9 and Esc as 27.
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
  // This names no key. The keyboard's terminal has hung up or its other side has gone, so
  // that nothing will come from it any more, or the run may not read it now, or there is no
  // terminal at all. The reader decides what that means.
  kTerminalLost,
};

// The modifiers are the bits of the modifier parameter that terminals put into their key
// sequences (the parameter is 1 + the bits). Meta counts as Alt.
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

// A wait end says how a wait for a key down ended.
enum class WaitEnd : std::uint8_t {
  kKeyDown,
  // The terminal is lost (KeyName::kTerminalLost), so no key will end the wait.
  kTerminalLost,
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Present is false when the run has no console keyboard at all, and then nothing can be
  // waited for.
  [[nodiscard]] virtual bool Present() const = 0;
  // ReadKey gives the next key and waits for one if none has been typed. Once the terminal is
  // lost, and when there is no terminal at all, it gives a key named kTerminalLost.
  virtual Key ReadKey() = 0;
  [[nodiscard]] virtual bool KeyWaiting() = 0;
  virtual void DiscardTypeAhead() = 0;
  // Returns when a key goes down after the call began. Keys typed earlier and the key that
  // ends the wait stay in the type-ahead buffer, in their order. Also returns when the terminal
  // is lost, and says which of the two ended the wait.
  virtual WaitEnd WaitForKeyDown() = 0;
};

}  // namespace tevlan
