// SPDX-License-Identifier: MIT

#include "json_value.hpp"

#include <cstdint>

namespace tevlan::testing {

namespace {

// Reads JSON text by recursive descent into a tree of JsonValue and looks up members in the
// result. Whole asks Value for one value and refuses text after it; Value picks a reader by the
// next character, and Object and Array call Value again for what they hold. They share the offset
// at_, which only moves forward. Peek skips blanks and leaves at_ on a character, so a token's
// reader starts there without skipping blanks itself. The first error ends the parse, since Fail
// throws.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue Whole() {
    JsonValue value = Value();
    SkipBlanks();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw JsonSyntaxError(what + " at offset " + std::to_string(at_) + " of " + std::string(text_));
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  char Peek() {
    SkipBlanks();
    // The end is reported here, so that callers may step over the character they got without a
    // check of their own.
    if (at_ == text_.size()) Fail("end of the text");
    return text_[at_];
  }

  void Expect(std::string_view word) {
    // substr stops at the end of the text, so a cut word such as nul compares unequal and fails.
    if (text_.substr(at_, word.size()) != word) Fail("expected " + std::string(word));
    at_ += word.size();
  }

  JsonValue Value() {
    switch (Peek()) {
      case '{':
        return {Object()};
      case '[':
        return {Array()};
      case '"':
        return {String()};
      case 'n':
        Expect("null");
        return {nullptr};
      case 't':
        Expect("true");
        return {true};
      case 'f':
        Expect("false");
        return {false};
      default:
        // Anything else must be a number. A stray character fails there with "expected a digit",
        // which is also how [1,] is refused.
        return {Number()};
    }
  }

  JsonMembers Object() {
    Expect("{");
    JsonMembers members;
    if (Peek() == '}') {
      ++at_;
      return members;
    }
    for (;;) {
      // After a comma this demands another key, so {"a":1,} fails.
      if (Peek() != '"') Fail("expected a key");
      std::string key = String();
      if (Peek() != ':') Fail("expected ':'");
      ++at_;
      // A repeated key is kept as a second member, and operator[] then finds the first.
      members.emplace_back(std::move(key), Value());
      const char next = Peek();
      ++at_;
      if (next == '}') return members;
      if (next != ',') Fail("expected ',' or '}'");
    }
  }

  JsonElements Array() {
    Expect("[");
    JsonElements elements;
    if (Peek() == ']') {
      ++at_;
      return elements;
    }
    for (;;) {
      elements.push_back(Value());
      const char next = Peek();
      ++at_;
      if (next == ']') return elements;
      if (next != ',') Fail("expected ',' or ']'");
    }
  }

  unsigned HexDigits() {
    if (at_ + 4 > text_.size()) Fail("a short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      // Each digit moves the earlier ones up by four bits: 00e9 gives 0, 0, 0xE and then 0xE9.
      code <<= 4U;
      if (c >= '0' && c <= '9') {
        code |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("a bad \\u escape");
      }
    }
    return code;
  }

  // The size of the code picks the number of bytes: 0xE9 is below 0x800 and becomes 0xC3 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80U) {
      out += static_cast<char>(code);
    } else if (code < 0x800U) {
      out += static_cast<char>(0xC0U | (code >> 6U));
      out += static_cast<char>(0x80U | (code & 0x3FU));
    } else if (code < 0x10000U) {
      out += static_cast<char>(0xE0U | (code >> 12U));
      out += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
      out += static_cast<char>(0x80U | (code & 0x3FU));
    } else {
      out += static_cast<char>(0xF0U | (code >> 18U));
      out += static_cast<char>(0x80U | ((code >> 12U) & 0x3FU));
      out += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
      out += static_cast<char>(0x80U | (code & 0x3FU));
    }
  }

  std::string String() {
    Expect("\"");
    std::string out;
    for (;;) {
      if (at_ == text_.size()) Fail("an unended string");
      const char c = text_[at_++];
      if (c == '"') return out;
      // The cast keeps UTF-8 bytes, which are negative in a signed char, from counting as control
      // characters.
      if (static_cast<unsigned char>(c) < 0x20U) Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == text_.size()) Fail("an unended escape");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          AppendUtf8(out, HexDigits());
          break;
        default:
          Fail("a bad escape");
      }
    }
  }

  // By JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  JsonNumber Number() {
    const std::size_t start = at_;
    // Takes a run of at least one digit and returns its length, so 1. and 1e both fail.
    const auto digits = [&] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      if (at_ == first) Fail("expected a digit");
      return at_ - first;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // This must be looked at before digits() moves on. 0 and 0.5 pass, while 01 has two digits and
    // fails.
    const bool leading_zero = at_ < text_.size() && text_[at_] == '0';
    if (digits() > 1 && leading_zero) Fail("a leading zero");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      digits();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      digits();
    }
    return {std::string(text_.substr(start, at_ - start))};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Searches in order, so the first of several equal keys wins. The reference points into this value
// and lasts no longer than it does. On a value that is not an object, Members throws
// std::bad_variant_access.
const JsonValue& JsonValue::operator[](std::string_view key) const {
  for (const auto& [name, member] : Members()) {
    if (name == key) return member;
  }
  throw std::out_of_range("no key " + std::string(key));
}

bool JsonValue::Has(std::string_view key) const {
  for (const auto& member : Members()) {
    if (member.first == key) return true;
  }
  return false;
}

std::vector<std::string> JsonValue::Keys() const {
  std::vector<std::string> keys;
  for (const auto& member : Members())
    keys.push_back(member.first);
  return keys;
}

// The result owns copies of its strings, so it may outlive the text.
JsonValue ParseJson(std::string_view text) {
  return Parser(text).Whole();
}

}  // namespace tevlan::testing
