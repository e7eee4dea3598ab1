// SPDX-License-Identifier: MIT

#include "xml_text.hpp"

#include <cstddef>
#include <cstdint>

namespace tevlan::trace {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// This gives the length of the well-formed UTF-8 sequence at the start of `text`, or 0 when
// there is none (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a code point beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code_point = 0;
  if (lead < 0x80U) return 1;
  if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    code_point = lead & 0x1FU;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    code_point = lead & 0x0FU;
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    code_point = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return 0;
    code_point = (code_point << 6U) | (byte(i) & 0x3FU);
  }
  const bool overlong =
      (length == 3 && code_point < 0x800U) || (length == 4 && code_point < 0x10000U);
  const bool surrogate = code_point >= 0xD800U && code_point <= 0xDFFFU;
  // U+FFFE and U+FFFF are not XML characters either.
  const bool excluded = code_point == 0xFFFEU || code_point == 0xFFFFU;
  if (overlong || surrogate || excluded || code_point > 0x10FFFFU) return 0;
  return length;
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    const char c = text.front();
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      escaped += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    if (length == 1) {
      switch (c) {
        case '&':
          escaped += "&amp;";
          break;
        case '<':
          escaped += "&lt;";
          break;
        case '>':
          escaped += "&gt;";
          break;
        case '"':
          escaped += "&quot;";
          break;
        case '\'':
          escaped += "&apos;";
          break;
        case '\t':
        case '\n':
          escaped += c;
          break;
        default:
          // A carriage return would be read back as a line feed; the other controls are not
          // allowed at all.
          if (static_cast<unsigned char>(c) < 0x20U) {
            escaped += c == '\r' ? std::string_view("&#13;") : kReplacement;
          } else {
            escaped += c;
          }
      }
    } else {
      escaped += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace tevlan::trace
