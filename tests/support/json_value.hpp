// SPDX-License-Identifier: MIT

// A JSON value is read back from text strictly, as a reader of the trace such as jq or pandas would
// read it. It keeps the order of an object's keys, so that a test can check it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tevlan::testing {

struct JsonValue;
using JsonMembers = std::vector<std::pair<std::string, JsonValue>>;
using JsonElements = std::vector<JsonValue>;

struct JsonNumber {
  std::string text;  // The text is kept as written, so that its form can be checked too.
  [[nodiscard]] double Value() const { return std::stod(text); }
};

struct JsonValue {
  std::variant<std::nullptr_t, bool, JsonNumber, std::string, JsonElements, JsonMembers> value;

  [[nodiscard]] bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  [[nodiscard]] bool Bool() const { return std::get<bool>(value); }
  [[nodiscard]] const JsonNumber& Number() const { return std::get<JsonNumber>(value); }
  // A string, in UTF-8.
  [[nodiscard]] const std::string& String() const { return std::get<std::string>(value); }
  [[nodiscard]] const JsonElements& Elements() const { return std::get<JsonElements>(value); }
  [[nodiscard]] const JsonMembers& Members() const { return std::get<JsonMembers>(value); }
  // The member of an object with this key; std::out_of_range when there is none.
  [[nodiscard]] const JsonValue& operator[](std::string_view key) const;
  [[nodiscard]] bool Has(std::string_view key) const;
  // The object's keys in their order.
  [[nodiscard]] std::vector<std::string> Keys() const;
};

struct JsonSyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The one value that `text` is, blanks allowed around tokens as JSON allows them.
[[nodiscard]] JsonValue ParseJson(std::string_view text);

}  // namespace tevlan::testing
