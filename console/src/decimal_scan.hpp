// SPDX-License-Identifier: MIT

// The decimal form of a numeric field is a sign, digits with at most one point and an exponent.
// Its value is computed in the working format and rounded to binary64.
//
// These are defined inline here because every typed number takes this path, and the scanner
// keeps the number in registers from the first character to the store only when it sees all of
// it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include "byte_words.hpp"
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

// EightDigits gives the value of eight decimal digits at once: the bytes are combined into
// pairs, the pairs into fours and the fours into the whole, each lane wide enough that no step
// carries into the next lane.
[[nodiscard]] inline std::uint64_t EightDigits(const char* text) {
  std::uint64_t v = detail::LoadWord(text) - 0x3030303030303030ULL;
  v = (v * 10 + (v >> 8U)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16U)) & 0x0000FFFF0000FFFFULL;
  return (v * 10000 + (v >> 32U)) & 0xFFFFFFFFULL;
}

// A run is a stretch of digits without a blank: how many digits it has, and how many leading
// zeros of the number it passed while no digit was kept.
struct DigitRun {
  std::size_t length = 0;
  std::size_t zeros = 0;
};

// The accumulator keeps the first significant digits of a number, at most kAccumulatorDigits.
class Accumulator {
 public:
  // ReadRun consumes the run of digits at the cursor. It keeps digits up to the accumulator's
  // width and drops the rest; while no digit is kept, leading zeros are passed over. Eight
  // digits that all fit are taken at once.
  DigitRun ReadRun(ScanCursor& cursor) {
    DigitRun run;
    const std::string_view rest = cursor.Rest();
    const char* next = rest.data();
    const char* const end = next + rest.size();
    for (;;) {
      std::size_t count = 0;
      if (end - next >= 8) {
        count = LeadingDigits(next);
        if (count == 8 && kept_ != 0 && kept_ <= kAccumulatorDigits - 8) {
          digits_ = digits_ * 100'000'000 + EightDigits(next);
          kept_ += 8;
          next += 8;
          continue;
        }
      } else {
        while (next + count != end && IsDigit(next[count]))
          ++count;
      }
      for (std::size_t i = 0; i < count; ++i)
        Add(next[i], run.zeros);
      next += count;
      if (count < 8) break;
    }
    run.length = static_cast<std::size_t>(next - rest.data());
    cursor.Skip(run.length);
    return run;
  }

  [[nodiscard]] std::uint64_t digits() const { return digits_; }
  [[nodiscard]] int kept() const { return kept_; }

 private:
  void Add(char c, std::size_t& zeros) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (kept_ == 0 && digit == 0) {
      ++zeros;
    } else if (kept_ < kAccumulatorDigits) {
      digits_ = digits_ * 10 + digit;
      ++kept_;
    }
  }

  std::uint64_t digits_ = 0;
  int kept_ = 0;
};

inline void SkipInnerBlanks(ScanCursor& cursor, int& c) {
  while (IsInnerBlank(c)) {
    cursor.Advance();
    c = cursor.Peek();
  }
}

// ScanDecimal reads from the sign to the end of the exponent. It leaves the cursor on the first
// character after the number that is not a blank, which is the place of a suffix. Blanks may
// stand between any two digits, so each part is read as runs of digits with blanks between.
// Its one caller has it inlined, so that the number is never stored to be handed over.
[[nodiscard, gnu::always_inline]] inline DecimalNumber ScanDecimal(ScanCursor& cursor) {
  ScanCursor in = cursor;
  int c = in.Peek();
  SkipInnerBlanks(in, c);
  const bool negative = c == '-';
  in.AdvanceIf(negative || c == '+');

  Accumulator accumulator;
  std::int64_t scale = -kAccumulatorDigits;
  bool has_digit = false;
  // Before the point every significant digit counts for the scale, kept or dropped; leading
  // zeros count for nothing.
  for (;;) {
    const DigitRun run = accumulator.ReadRun(in);
    has_digit = has_digit || run.length != 0;
    scale += static_cast<std::int64_t>(run.length - run.zeros);
    c = in.Peek();
    if (!IsInnerBlank(c)) break;
    SkipInnerBlanks(in, c);
  }
  const bool has_point = c == '.';
  if (has_point) {
    // After the point only the leading zeros count, against the scale.
    in.Advance();
    for (;;) {
      const DigitRun run = accumulator.ReadRun(in);
      has_digit = has_digit || run.length != 0;
      scale -= static_cast<std::int64_t>(run.zeros);
      c = in.Peek();
      if (c == '.') {
        // A second point after a digit belongs to what follows; without a digit it is part
        // of a number that stays zero.
        if (!has_digit) {
          in.Advance();
          c = in.Peek();
          SkipInnerBlanks(in, c);
        }
        break;
      }
      if (!IsInnerBlank(c)) break;
      SkipInnerBlanks(in, c);
    }
  }

  int exponent = 0;
  // Setting the bit of 0x20 makes a capital a small letter and leaves no other code on 'e' or
  // 'd'.
  const int letter = c | 0x20;
  const bool has_exponent_letter = letter == 'e' || letter == 'd';
  if (has_exponent_letter) {
    in.Advance();
    c = in.Peek();
    SkipInnerBlanks(in, c);
    const bool negative_exponent = c == '-';
    in.AdvanceIf(negative_exponent || c == '+');
    for (c = in.Peek();; c = in.Peek()) {
      if (const auto digit = static_cast<unsigned>(c - '0'); digit < 10) {
        // The exponent saturates rather than wraps, since a value above 3276 can only grow
        // past 32767.
        exponent = std::min(exponent * 10 + static_cast<int>(digit), kMaxExponent);
      } else if (!IsInnerBlank(c)) {
        break;
      }
      in.Advance();
    }
    // Flipping the bits and adding one negates without a branch on a sign that random input
    // mispredicts half the time.
    const int flip = -static_cast<int>(negative_exponent);
    exponent = (exponent ^ flip) - flip;
  }

  cursor = in;
  return {.digits = accumulator.digits(),
          .kept = accumulator.kept(),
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

// The scan's powers of ten are those of the shared tables with a 1 in front of each group:
// entry [g][d] is 10^(d * 8^g). A zero octal digit of the scale then costs a product by one,
// which is exact, instead of a branch that a random exponent mispredicts.
using ScanPowers = std::array<std::array<Working, 8>, 3>;

constexpr ScanPowers WithOnes(const WorkingPowers& powers) {
  ScanPowers table{};
  for (std::size_t g = 0; g < table.size(); ++g) {
    table[g][0] = Working::FromInteger(std::int64_t{1});
    for (std::size_t d = 1; d < table[g].size(); ++d)
      table[g][d] = powers[g][d - 1];
  }
  return table;
}

inline constexpr ScanPowers kScanUp = WithOnes(kScaleUp);
inline constexpr ScanPowers kScanDown = WithOnes(kScaleDown);

// ScaleDecimal gives x * 10^power with the same products as ScaleByPowerOfTen, units first, in
// a straight line, so that the value stays in a register. Only a scale of 64 or more, which few
// numbers have, takes the third group's product. With x below 10^18 and |power| within the
// scale limits every product lies between 10^-346 and 10^332, far inside the working range.
template <typename Arithmetic>
Working ScaleDecimal(Arithmetic arithmetic, Working x, int power) {
  const ScanPowers& table = power < 0 ? kScanDown : kScanUp;
  const auto rest = static_cast<unsigned>(std::abs(power));
  x = arithmetic.Multiply(x, table[0][rest % 8], FiniteResult{});
  x = arithmetic.Multiply(x, table[1][rest / 8 % 8], FiniteResult{});
  if (rest >= 64) [[unlikely]]
    x = arithmetic.Multiply(x, table[2][rest / 64], FiniteResult{});
  return x;
}

// LoadDigits gives M as a working value. The software arithmetic builds it from its fields,
// the hardware loads it with one instruction: were both the same load, the compiler would make
// it once ahead of the choice of the arithmetic and put the 80-bit value out to memory and back
// to have it on both paths.
template <typename Arithmetic>
Working LoadDigits(Arithmetic /*arithmetic*/, std::uint64_t m) {
  // M is below 10^18 < 2^63, so the signed load is exact and needs no correction for the top
  // bit.
  const auto digits = static_cast<std::int64_t>(m);
  if constexpr (std::is_same_v<Arithmetic, SoftwareArithmetic>) {
    return Working::FromFields(fields::FromSigned(digits));
  } else {
    return Working::FromInteger(digits);
  }
}

// DecimalToBinary64 scales M in the working format and rounds it to binary64. The caller must
// hold a ConversionGuard.
[[nodiscard]] inline Binary64Result DecimalToBinary64(const DecimalNumber& number) {
  // Without a non-zero digit the number is +0 whatever its sign and exponent.
  if (number.kept == 0) return {};
  const std::uint64_t m = number.digits * kPaddingFactors[kAccumulatorDigits - number.kept];
  const std::int64_t scale =
      std::clamp(number.scale + number.exponent, kLowestScale, kHighestScale);
  return WithRunArithmetic([&](auto arithmetic) -> Binary64Result {
    const Working x = ScaleDecimal(arithmetic, LoadDigits(arithmetic, m), static_cast<int>(scale));
    if (arithmetic.Compare(x, kOverflowLimit) != Comparison::kLess) return {0, true};
    // The magnitude is positive or +0, so the sign is set by its bit alone, without a branch
    // on a sign that random input mispredicts half the time.
    const auto magnitude = std::bit_cast<std::uint64_t>(arithmetic.RoundToDouble(x));
    const std::uint64_t sign = static_cast<std::uint64_t>(number.negative) << 63U;
    return {std::bit_cast<double>(magnitude | sign), false};
  });
}

}  // namespace tevlan::detail
