// The scan cursor keeps the read position inside one field of an input line. The character
// classes below are shared by the two number forms.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/end_of_line.hpp"
#include "platform/control_codes.hpp"

namespace tevlan::detail {

// The cursor reads the line one 8-bit character at a time. Past the last character it reads
// kEndOfLine, which belongs to no character class below.
class ScanCursor {
 public:
  ScanCursor(std::string_view line, std::size_t position)
      : begin_(line.data()),
        next_(line.data() + (position < line.size() ? position : line.size())),
        end_(line.data() + line.size()) {}

  [[nodiscard]] int Peek() const {
    return next_ != end_ ? static_cast<unsigned char>(*next_) : kEndOfLine;
  }
  // Advance may be called only after a Peek that did not give kEndOfLine.
  void Advance() { ++next_; }
  [[nodiscard]] std::size_t Position() const { return static_cast<std::size_t>(next_ - begin_); }

  // Blanks, tabs and line feeds are skipped before a field and before its terminator.
  void SkipFieldBlanks() {
    while (next_ != end_ &&
           (*next_ == ' ' || *next_ == control_code::kTab || *next_ == control_code::kLineFeed))
      ++next_;
  }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
};

// Inside a decimal number a carriage return is skipped as well, so it never ends the number.
[[nodiscard]] constexpr bool IsInnerBlank(int c) {
  return c == ' ' || c == control_code::kTab || c == control_code::kLineFeed ||
         c == control_code::kCarriageReturn;
}

// Letters are read without regard to case; other codes, those above 127 included, stay.
[[nodiscard]] constexpr int ToUpper(int c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// A "%" or "&" suffix asks for an integer, and a number is checked against these kinds.
enum class IntegerLiteral : unsigned char { kNone, kInt32, kInt16 };

[[nodiscard]] constexpr IntegerLiteral ClassifyInteger(long long value) {
  if (value >= -32768 && value <= 32767) return IntegerLiteral::kInt16;
  if (value >= -2147483648LL && value <= 2147483647LL) return IntegerLiteral::kInt32;
  return IntegerLiteral::kNone;
}

}  // namespace tevlan::detail
