// The scan cursor keeps the read position inside one field of an input line. The character
// classes below are shared by the two number forms.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // This steps over one character when `over` is set, so that an optional sign costs no branch.
  void AdvanceIf(bool over) { next_ += over ? 1 : 0; }
  [[nodiscard]] std::size_t Position() const { return static_cast<std::size_t>(next_ - begin_); }

  // TakeDigits consumes the decimal digits at the cursor and gives them, perhaps none.
  [[nodiscard]] std::string_view TakeDigits() {
    const char* const first = next_;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight characters are tested at once while eight are left. A byte is flagged when it
      // is below '0' or, plus 0x46, reaches 0x80: that is, when it is no digit. A borrow or a
      // carry between bytes starts only at a flagged byte and moves only to later ones, so
      // the first flagged byte is the first character that is no digit.
      while (end_ - next_ >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, next_, sizeof word);
        const std::uint64_t flags =
            ((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) &
            0x8080808080808080ULL;
        if (flags != 0) {
          next_ += std::countr_zero(flags) / 8;
          return {first, static_cast<std::size_t>(next_ - first)};
        }
        next_ += 8;
      }
    }
    while (next_ != end_ && static_cast<unsigned char>(*next_ - '0') < 10)
      ++next_;
    return {first, static_cast<std::size_t>(next_ - first)};
  }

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
