// SPDX-License-Identifier: MIT

// The digit generator estimates the decimal exponent, scales the magnitude into [0.1, 1) with
// the 80-bit tables and reads the decimal digits from a binary fraction. The number text of
// singles and of doubles both use it.
#pragma once

#include <bit>
#include <cstdint>

#include "powers_of_ten.hpp"
#include "runtime/working.hpp"
#include "unsigned128.hpp"

namespace tevlan::detail {

// A Fraction72 holds a binary fraction with 72 bits after the point in its low 72 bits.
// Multiplying it by 10^n for n <= 16 stays below 2^126, so the leading digits come out of one
// product.
using Fraction72 = Unsigned128;
inline constexpr int kFractionBits = 72;

// 922 = floor(2^63 / 10^16): 922 * 2^-64 is the largest multiple of 2^-64 not above half a
// unit of the 16th digit of a value in [0.1, 1), 0.49982 * 10^-16. Adding it and then
// truncating rounds at the 16th digit, but only a remainder of at least 0.50018 rounds up.
inline constexpr std::uint64_t kHalfUnit = 922;
inline constexpr Fraction72 kHalfUnitFraction = Fraction72(kHalfUnit) << (kFractionBits - 64);

// 1 - 922 * 2^-64: a scaled value at or above it would give the digits 10000... after the
// half unit is added, so it belongs to the next decade. Its significand is 2^64 - 922 = ...FC66.
inline constexpr Working kDecadeLimit =
    Working::FromParts({.significand = 0xFFFFFFFFFFFFFC66ULL, .exponent = -1});

// The one correction of the estimate multiplies by 0.1 rounded to the working format.
inline constexpr Working kOneTenth =
    Working::FromParts({.significand = 0xCCCCCCCCCCCCCCCDULL, .exponent = -4});

inline constexpr int kExponentBias = 16383;

// The fields of a working value that give the estimate of its decimal exponent: its biased
// exponent and the top 8 bits of its significand.
struct WidenedFields {
  int biased_exponent;
  unsigned top_bits;
};

// EstimateDecimalExponent estimates k, the decimal exponent with magnitude / 10^k in [0.1, 1),
// from the biased exponent e and the top 8 bits m of the 64-bit significand (128 <= m <= 255).
// It works in 16.16 fixed point:
//  - 19728 / 65536 = 0.3010254 approximates log10 2 = 0.3010300 from below; 77 / 65536 per
//    256 steps of e (4.59e-6 per step) makes up the missing 4.61e-6 per step;
//  - 154 / 65536 per step of m is the chord of log10(m / 128) from m = 128 to 256, which
//    lies below the curve;
//  - 323162868 / 65536 = 4931.074 takes off what e = 16383 and m = 128 contribute (4931.773
//    and 0.301) and adds the 1 by which k exceeds log10 of a magnitude in [1, 10), less a
//    margin: at the magnitude 1 the sum is 0.99974, just below its k = 1.
// So the sum stays below k + 1 and not below k - 1, and the estimate is k or k - 1; the tests
// check this for every single and every double. The sum is taken modulo 2^32 and its upper half
// read as a signed 16-bit number.
constexpr int EstimateDecimalExponent(WidenedFields fields) {
  const auto e = static_cast<std::uint32_t>(fields.biased_exponent);
  const std::uint32_t sum = e * 19728U + 77U * (e >> 8U) + 154U * fields.top_bits - 323162868U;
  return static_cast<std::int16_t>(sum >> 16U);
}

// FieldsOfSingle gives the fields of the working value that a single widens to, from the
// single's own bits. The magnitude bits must not be zero.
constexpr WidenedFields FieldsOfSingle(std::uint32_t magnitude_bits) {
  const std::uint32_t field = magnitude_bits >> 23U;
  const std::uint32_t fraction = magnitude_bits & 0x7F'FFFFU;
  if (field != 0) {
    return {static_cast<int>(field) - 127 + kExponentBias, 0x80U | (fraction >> 16U)};
  }
  if (fraction == 0) return {0, 0};  // Zero has no fields, and callers never pass it.
  // A subnormal is fraction * 2^-149, with its top bit at 2^(width - 150).
  const auto width = static_cast<int>(std::bit_width(fraction));
  return {width - 150 + kExponentBias, (fraction << (32 - width)) >> 24U};
}

struct ScaledMagnitude {
  // The fraction is magnitude / 10^exponent + 922 * 2^-64, in [0.1, 1).
  Fraction72 fraction;
  int exponent;
};

// The magnitude must be finite, positive and non-zero, the estimate the one of its fields,
// and the caller must hold the conversion guard: every product rounds to 64 bits, to nearest.
inline ScaledMagnitude ScaleMagnitude(Working magnitude, int estimate) {
  int k = estimate;
  const Working y = WithRunArithmetic([&](auto arithmetic) {
    Working scaled = ScaleByPowerOfTen(arithmetic, magnitude, -k);
    // The estimate is at most one too low, so one step down a decade is all it can need.
    if (arithmetic.Compare(scaled, kDecadeLimit) != Comparison::kLess) {
      ++k;
      scaled = Evaluate(arithmetic, scaled * kOneTenth);
    }
    return scaled;
  });
  // y = significand * 2^(biased - 16383 - 63) with 2^-4 <= y < 1, so in units of 2^-72 it
  // is the significand shifted left by 5 to 8 bits: y fits the fraction exactly.
  const WorkingParts scaled = y.Parts();
  const auto shift =
      static_cast<unsigned>(scaled.biased_exponent - kExponentBias + (kFractionBits - 63));
  return {(Fraction72(scaled.significand) << shift) + kHalfUnitFraction, k};
}

// LeadingDigits gives the first n decimal digits of the fraction as an integer, for scale = 10^n
// with n <= 16. They are the same digits as n rounds of multiplying by ten and taking off the
// integer part would give.
inline std::uint64_t LeadingDigits(Fraction72 fraction, std::uint64_t scale) {
  return ((fraction * scale) >> kFractionBits).Low();
}

}  // namespace tevlan::detail
