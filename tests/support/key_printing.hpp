// Keys as a failing test prints them: "Left+Ctrl", "F(17)", "'a'+Alt", "Char(13)".
#pragma once

#include <array>
#include <cstddef>
#include <ostream>

#include "platform/keyboard.hpp"

namespace tevlan {

inline void PrintTo(const Key& key, std::ostream* out) {
  static constexpr std::array<const char*, 16> kNames = {
      "Char", "Delete", "Insert",   "Home", "End",   "Left",        "Right",      "Up",
      "Down", "PageUp", "PageDown", "F",    "Break", "PrintScreen", "Unmappable", "Unknown"};
  *out << kNames.at(static_cast<std::size_t>(key.name));
  if (key.name == KeyName::kCharacter) {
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

}  // namespace tevlan
