// SPDX-License-Identifier: MIT

// The scan cursor keeps the read position inside one field of an input line. The character
// classes below are shared by the two number forms.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_words.hpp"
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
  // The compiler is told that `over` is a coin toss: otherwise it merges the step into the
  // branches before it, and a branch on the sign of random input is mispredicted half the time.
  void AdvanceIf(bool over) {
    next_ += static_cast<std::size_t>(__builtin_expect_with_probability(over, true, 0.5));
  }
  [[nodiscard]] std::size_t Position() const { return static_cast<std::size_t>(next_ - begin_); }

  // The characters from the cursor to the end of the line, and a step over some of them.
  [[nodiscard]] std::string_view Rest() const {
    return {next_, static_cast<std::size_t>(end_ - next_)};
  }
  void Skip(std::size_t count) { next_ += count; }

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

[[nodiscard]] constexpr bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// LeadingDigits gives how many of the eight characters at `text` are decimal digits before the
// first that is none, 8 when all are. A byte is flagged when it is below '0' or, plus 0x46,
// reaches 0x80: that is, when it is no digit. A borrow or a carry between bytes starts only at a
// flagged byte and moves only to later ones, so the first flagged byte is the first character
// that is no digit.
[[nodiscard]] inline std::size_t LeadingDigits(const char* text) {
  const std::uint64_t word = detail::LoadWord(text);
  const std::uint64_t flags =
      ((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) & 0x8080808080808080ULL;
  return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// Inside a decimal number a carriage return is skipped as well, so it never ends the number.
[[nodiscard]] constexpr bool IsInnerBlank(int c) {
  constexpr std::uint64_t kInnerBlanks = (1ULL << ' ') | (1ULL << control_code::kTab) |
                                         (1ULL << control_code::kLineFeed) |
                                         (1ULL << control_code::kCarriageReturn);
  return static_cast<unsigned>(c) < 64 && ((kInnerBlanks >> static_cast<unsigned>(c)) & 1U) != 0;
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
