// SPDX-License-Identifier: MIT

#include "radix_scan.hpp"

namespace tevlan::detail {
namespace {

// DigitAt gives the value of the cursor's character as a digit of the base, or the base itself
// when it is none.
[[nodiscard]] unsigned DigitAt(const ScanCursor& cursor, unsigned base) {
  const int upper = ToUpper(cursor.Peek());
  unsigned digit = base;
  if (upper >= '0' && upper <= '9') {
    digit = static_cast<unsigned>(upper - '0');
  } else if (upper >= 'A' && upper <= 'F') {
    digit = static_cast<unsigned>(upper - 'A' + 10);
  }
  return digit < base ? digit : base;
}

constexpr std::uint64_t kBit31 = 0x80000000ULL;
constexpr std::uint64_t kMax32 = 0xFFFFFFFFULL;

}  // namespace

RadixNumber ScanRadix(ScanCursor& cursor) {
  unsigned base = 8;
  const int letter = ToUpper(cursor.Peek());
  if (letter == 'H' || letter == 'O') {
    base = letter == 'H' ? 16 : 8;
    cursor.Advance();
  }
  bool negative = false;
  if (const int c = cursor.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    cursor.Advance();
  }

  RadixNumber number;
  std::uint64_t magnitude = 0;
  for (unsigned digit = DigitAt(cursor, base); digit < base;
       cursor.Advance(), digit = DigitAt(cursor, base)) {
    number.has_digit = true;
    // Once past 32 bits the digits are only read to the end, so the accumulator stays small.
    if (!number.too_long) {
      magnitude = magnitude * base + digit;
      number.too_long = magnitude > kMax32;
    }
  }
  if (number.too_long) return number;

  // Negation is modulo 2^32; the literal is valid only where the signed value is that number.
  const auto u = static_cast<std::uint32_t>(negative ? (0 - magnitude) : magnitude);
  const bool valid = negative ? magnitude <= kBit31 : magnitude < kBit31;
  number.value = static_cast<std::int32_t>(u);
  // Without a "&" after the digits a small valid literal is a 16-bit integer: &HFFFF is -1.
  if (valid && u <= 0xFFFF && cursor.Peek() != '&') number.value = static_cast<std::int16_t>(u);
  if (valid) number.literal = ClassifyInteger(number.value);
  return number;
}

}  // namespace tevlan::detail
