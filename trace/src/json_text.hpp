// One JSON object as the trace writes it: keys in the order they are added, no blanks between
// the tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevlan::trace {

// `bytes` as a JSON string, each byte the code point of the same value (U+0000 to U+00FF),
// so that any line a user typed has a text, whatever its encoding.
[[nodiscard]] std::string JsonString(std::string_view bytes);

// [element(1),...,element(n)], each element already in JSON.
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

  // A string value, from bytes as JsonString takes them.
  JsonObject& String(std::string_view key, std::string_view value);
  // A value already in JSON: a number, true, false, null, an array or an object.
  JsonObject& Json(std::string_view key, std::string_view value);
  JsonObject& Null(std::string_view key) { return Json(key, "null"); }

  // The object closed.
  [[nodiscard]] std::string Text() const { return text_ + "}"; }

 private:
  void Key(std::string_view key);

  std::string text_;
};

}  // namespace tevlan::trace
