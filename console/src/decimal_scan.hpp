// The decimal form of a numeric field is a sign, digits with at most one point and an exponent.
// Its value is computed in the working format and rounded to binary64.
//
// These are defined inline here because every typed number takes this path, and the scanner
// keeps the number in registers from the first character to the store only when it sees all of
// it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "powers_of_ten.hpp"
#include "runtime/working.hpp"
#include "scan_cursor.hpp"

namespace tevlan::detail {

inline constexpr int kAccumulatorDigits = 18;

// The scale limits keep every lookup inside the power tables; beyond them the value is zero or
// an overflow whatever M is.
inline constexpr std::int64_t kLowestScale = -346;
inline constexpr std::int64_t kHighestScale = 314;
static_assert(-kLowestScale <= kMaxScale && kHighestScale <= kMaxScale);

inline constexpr int kMaxExponent = 32767;

// The largest binary64 value plus half a unit in its last place: anything from here on rounds
// to infinity. Its exponent field is 43FE and its significand FFFFFFFFFFFFFC00.
inline constexpr Working kOverflowLimit =
    Working::FromParts({.significand = 0xFFFFFFFFFFFFFC00ULL, .exponent = 1023});

inline constexpr std::array<std::uint64_t, kAccumulatorDigits + 1> kPaddingFactors = [] {
  std::array<std::uint64_t, kAccumulatorDigits + 1> factors{};
  std::uint64_t factor = 1;
  for (auto& f : factors) {
    f = factor;
    factor *= 10;
  }
  return factors;
}();

// A decimal number holds the number as read. Its value is M * 10^(scale + exponent), where M is
// `digits` filled up with zeros on the right to 18 digits. Only ScanDecimal makes one, with every
// field set.
struct DecimalNumber {
  std::uint64_t digits;  // These are the first significant digits, at most 18 of them.
  int kept;              // This says how many digits `digits` holds.
  std::int64_t scale;    // It is wide enough that no line carries it out of range.
  int exponent;          // It saturates at +-32767.
  bool negative;
  bool has_digit;  // Leading zeros count as digits.
  bool has_point;
  bool has_exponent_letter;
};

[[nodiscard]] inline unsigned DigitValue(int c) {
  return static_cast<unsigned>(c - '0');
}

inline void SkipInnerBlanks(ScanCursor& cursor, int& c) {
  while (IsInnerBlank(c)) {
    cursor.Advance();
    c = cursor.Peek();
  }
}

// ScanDecimal reads from the sign to the end of the exponent. It leaves the cursor on the first
// character after the number that is not a blank, which is the place of a suffix.
[[nodiscard]] inline DecimalNumber ScanDecimal(ScanCursor& cursor) {
  ScanCursor in = cursor;
  int c = in.Peek();
  SkipInnerBlanks(in, c);
  const bool negative = c == '-';
  if (negative || c == '+') {
    in.Advance();
    c = in.Peek();
  }

  std::uint64_t digits = 0;
  int kept = 0;
  std::int64_t scale = -kAccumulatorDigits;
  bool has_digit = false;
  // Before the point every significant digit counts for the scale, kept or dropped; leading
  // zeros count for nothing.
  for (;; in.Advance(), c = in.Peek()) {
    const unsigned digit = DigitValue(c);
    if (digit < 10) {
      has_digit = true;
      if (kept != 0 || digit != 0) {
        ++scale;
        if (kept < kAccumulatorDigits) {
          digits = digits * 10 + digit;
          ++kept;
        }
      }
    } else if (!IsInnerBlank(c)) {
      break;
    }
  }
  const bool has_point = c == '.';
  if (has_point) {
    // After the point only the leading zeros count, against the scale.
    for (in.Advance(), c = in.Peek();; in.Advance(), c = in.Peek()) {
      const unsigned digit = DigitValue(c);
      if (digit < 10) {
        has_digit = true;
        if (kept == 0 && digit == 0) {
          --scale;
        } else if (kept < kAccumulatorDigits) {
          digits = digits * 10 + digit;
          ++kept;
        }
      } else if (c == '.') {
        // A second point after a digit belongs to what follows; without a digit it is part
        // of a number that stays zero.
        if (!has_digit) {
          in.Advance();
          c = in.Peek();
          SkipInnerBlanks(in, c);
        }
        break;
      } else if (!IsInnerBlank(c)) {
        break;
      }
    }
  }

  int exponent = 0;
  const int letter = ToUpper(c);
  const bool has_exponent_letter = letter == 'E' || letter == 'D';
  if (has_exponent_letter) {
    in.Advance();
    c = in.Peek();
    SkipInnerBlanks(in, c);
    const bool negative_exponent = c == '-';
    if (negative_exponent || c == '+') {
      in.Advance();
      c = in.Peek();
    }
    for (;; in.Advance(), c = in.Peek()) {
      const unsigned digit = DigitValue(c);
      if (digit < 10) {
        // The exponent saturates rather than wraps, since a value above 3276 can only grow
        // past 32767.
        exponent = std::min(exponent * 10 + static_cast<int>(digit), kMaxExponent);
      } else if (!IsInnerBlank(c)) {
        break;
      }
    }
    if (negative_exponent) exponent = -exponent;
  }

  cursor = in;
  return {.digits = digits,
          .kept = kept,
          .scale = scale,
          .exponent = exponent,
          .negative = negative,
          .has_digit = has_digit,
          .has_point = has_point,
          .has_exponent_letter = has_exponent_letter};
}

[[nodiscard]] inline IntegerLiteral ClassifyDecimal(const DecimalNumber& number) {
  // The accumulator holds every digit of a number that can be a 32-bit integer: with more
  // digits than it keeps the number is out of range anyway.
  if (!number.has_digit || number.has_point || number.has_exponent_letter) {
    return IntegerLiteral::kNone;
  }
  const auto magnitude = static_cast<long long>(number.digits);
  return ClassifyInteger(number.negative ? -magnitude : magnitude);
}

struct Binary64Result {
  double value = 0;
  // This is set when the scaled value reached the overflow limit, and `value` is then
  // meaningless.
  bool overflow = false;
};

// DecimalToBinary64 scales M in the working format and rounds it to binary64. The caller must
// hold a ConversionGuard.
[[nodiscard]] inline Binary64Result DecimalToBinary64(const DecimalNumber& number) {
  // Without a non-zero digit the number is +0 whatever its sign and exponent.
  if (number.kept == 0) return {};
  const std::uint64_t m = number.digits * kPaddingFactors[kAccumulatorDigits - number.kept];
  const std::int64_t scale =
      std::clamp(number.scale + number.exponent, kLowestScale, kHighestScale);
  return WithRunArithmetic([&](auto arithmetic) -> Binary64Result {
    // M is below 10^18 < 2^63, so the signed load is exact and needs no correction for the top
    // bit.
    const Working x = ScaleByPowerOfTen(
        arithmetic, Working::FromInteger(static_cast<std::int64_t>(m)), static_cast<int>(scale));
    if (arithmetic.Compare(x, kOverflowLimit) != Comparison::kLess) return {0, true};
    const double magnitude = arithmetic.RoundToDouble(x);
    return {number.negative ? -magnitude : magnitude, false};
  });
}

}  // namespace tevlan::detail
