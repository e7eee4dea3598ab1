// SPDX-License-Identifier: MIT

// The trace writes a JSON object with its keys in the order they are added, and no blanks
// between the tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevlan::trace {

// JsonString writes each byte as the code point of the same value (U+0000 to U+00FF), so that
// any line a user typed has a text, whatever its encoding.
[[nodiscard]] std::string JsonString(std::string_view bytes);

// The array is written as [element(1),...,element(n)], each element already in JSON.
template <typename Element>
[[nodiscard]] std::string JsonArray(std::size_t n, Element element) {
  std::string text = "[";
  for (std::size_t i = 1; i <= n; ++i) {
    if (i > 1) text += ',';
    text += element(i);
  }
  text += ']';
  return text;
}

class JsonObject {
 public:
  JsonObject() : text_("{") {}

  // String takes its value as bytes, as JsonString does.
  JsonObject& String(std::string_view key, std::string_view value);
  // Json takes a value already in JSON: a number, true, false, null, an array or an object.
  JsonObject& Json(std::string_view key, std::string_view value);
  JsonObject& Null(std::string_view key) { return Json(key, "null"); }

  // Text gives the object's text with its closing brace.
  [[nodiscard]] std::string Text() const { return text_ + "}"; }

 private:
  void Key(std::string_view key);

  std::string text_;
};

}  // namespace tevlan::trace
