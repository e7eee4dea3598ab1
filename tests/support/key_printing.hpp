// SPDX-License-Identifier: MIT

// A failing test prints keys so: "Left+Ctrl", "F(17)", "'a'+Alt", "Char(13)". This header also
// gives the short names that tables of keys are written with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>

#include "platform/keyboard.hpp"

namespace tevlan {

// Writes a key as its name, a code for characters and function keys, and the held modifiers, as in
// Char('a')+Alt, and gives short makers for the keys in test tables. GoogleTest finds PrintTo by
// argument-dependent lookup, so it must stay in the namespace of Key.
inline void PrintTo(const Key& key, std::ostream* out) {
  // The number of the KeyName is the index, so the order must follow that enumeration; at() throws
  // for 16 or more.
  static constexpr std::array<const char*, 16> kNames = {
      "Char", "Delete", "Insert",   "Home", "End",   "Left",        "Right",      "Up",
      "Down", "PageUp", "PageDown", "F",    "Break", "PrintScreen", "Unmappable", "Unknown"};
  *out << kNames.at(static_cast<std::size_t>(key.name));
  if (key.name == KeyName::kCharacter) {
    // Only visible ASCII is shown as a character; a space prints as Char(32).
    if (key.code > 0x20 && key.code < 0x7f) {
      *out << "('" << static_cast<char>(key.code) << "')";
    } else {
      *out << "(" << static_cast<int>(key.code) << ")";
    }
  } else if (key.name == KeyName::kFunction) {
    *out << "(" << static_cast<int>(key.code) << ")";
  }
  if (key.Has(KeyModifiers::kShift)) *out << "+Shift";
  if (key.Has(KeyModifiers::kAlt)) *out << "+Alt";
  if (key.Has(KeyModifiers::kCtrl)) *out << "+Ctrl";
}

namespace test_keys {

inline constexpr KeyModifiers kShift = KeyModifiers::kShift;
inline constexpr KeyModifiers kAlt = KeyModifiers::kAlt;
inline constexpr KeyModifiers kCtrl = KeyModifiers::kCtrl;
inline constexpr KeyModifiers kNone = KeyModifiers::kNone;

constexpr Key Char(std::uint8_t c, KeyModifiers held = kNone) {
  return Key::Character(c, held);
}
constexpr Key Named(KeyName name, KeyModifiers held = kNone) {
  return Key::Named(name, held);
}
constexpr Key F(std::uint8_t number, KeyModifiers held = kNone) {
  return Key::Function(number, held);
}

}  // namespace test_keys

}  // namespace tevlan
