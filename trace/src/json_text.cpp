// SPDX-License-Identifier: MIT

#include "json_text.hpp"

namespace tevlan::trace {

std::string JsonString(std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20U) {
      text += "\\u00";
      text += kHex[byte >> 4U];
      text += kHex[byte & 0xFU];
    } else if (byte < 0x80U) {
      text += c;
    } else {
      // UTF-8 takes two bytes for U+0080 to U+00FF.
      text += static_cast<char>(0xC0U | (byte >> 6U));
      text += static_cast<char>(0x80U | (byte & 0x3FU));
    }
  }
  text += '"';
  return text;
}

void JsonObject::Key(std::string_view key) {
  if (text_.size() > 1) text_ += ',';
  text_ += JsonString(key);
  text_ += ':';
}

// A member's key and its value, in the order the text has them; every caller gives the key as
// a literal, so a swap would show in any record at once.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
  Key(key);
  text_ += JsonString(value);
  return *this;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as String
JsonObject& JsonObject::Json(std::string_view key, std::string_view value) {
  Key(key);
  text_ += value;
  return *this;
}

}  // namespace tevlan::trace
