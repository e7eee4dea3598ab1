// SPDX-License-Identifier: MIT

// The exact operations on the fields of a working value: loads of singles, doubles and
// integers, negation and comparison. None of them rounds, so integer code does them for both
// arithmetics and in constant expressions.
#pragma once

#include <bit>
#include <cstdint>

namespace tevlan {

// The fields of a working value as the 80-bit format holds them. A normal value is
// significand * 2^(biased_exponent - 16383 - 63) with the top bit of the significand set; a
// biased exponent of 0 holds zero or a subnormal, significand * 2^(1 - 16383 - 63); 0x7FFF
// holds an infinity (significand 2^63) or a NaN.
struct WorkingParts {
  bool negative = false;
  int biased_exponent = 0;
  std::uint64_t significand = 0;

  friend constexpr bool operator==(const WorkingParts&, const WorkingParts&) = default;
};

// A positive working constant given by its bits: significand * 2^(exponent - 63).
struct WorkingConstant {
  std::uint64_t significand;
  int exponent;
};

enum class Comparison : std::int8_t { kLess = -1, kEqual = 0, kGreater = 1 };

// An operation given this knows that its exact result lies far inside the working range, so
// that the rounded result is finite: the check for an infinity or a NaN can be left out.
struct FiniteResult {};

namespace fields {

inline constexpr int kExponentBias = 16383;
inline constexpr int kSpecialExponent = 0x7FFF;

// Normalised makes significand * 2^(exponent - 63) exactly. The value must lie in the normal
// range, which every single, double and 64-bit integer does.
constexpr WorkingParts Normalised(bool negative, std::uint64_t significand, int exponent) {
  if (significand == 0) return {negative, 0, 0};
  const int shift = std::countl_zero(significand);
  return {negative, exponent + kExponentBias - shift, significand << shift};
}

constexpr WorkingParts FromUnsigned(std::uint64_t n) {
  return Normalised(/*negative=*/false, n, 63);
}

constexpr WorkingParts FromSigned(std::int64_t n) {
  // The magnitude of the most negative value is 2^63, which the unsigned form holds.
  const auto magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return Normalised(n < 0, magnitude, 63);
}

// A binary interchange value of `fraction_bits` and an exponent field of `exponent_bits`,
// given by its bits: subnormals become normal working values, infinities and NaNs keep their
// kind.
template <int kFractionBits, int kExponentBits>
constexpr WorkingParts FromInterchange(std::uint64_t bits) {
  constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
  constexpr int kFieldMax = (1 << kExponentBits) - 1;
  constexpr int kBias = kFieldMax / 2;
  const bool negative = ((bits >> (kFractionBits + kExponentBits)) & 1U) != 0;
  const int field = static_cast<int>((bits >> kFractionBits) & static_cast<unsigned>(kFieldMax));
  const std::uint64_t fraction = bits & kFractionMask;
  if (field == kFieldMax) {
    return {negative, kSpecialExponent,
            (std::uint64_t{1} << 63) | (fraction << (63 - kFractionBits))};
  }
  if (field == 0) return Normalised(negative, fraction, 63 + 1 - kBias - kFractionBits);
  return Normalised(negative, fraction | (kFractionMask + 1), 63 + field - kBias - kFractionBits);
}

constexpr WorkingParts FromFloatBits(std::uint32_t bits) {
  return FromInterchange<23, 8>(bits);
}

constexpr WorkingParts FromDoubleBits(std::uint64_t bits) {
  return FromInterchange<52, 11>(bits);
}

constexpr WorkingParts Negated(WorkingParts p) {
  p.negative = !p.negative;
  return p;
}

constexpr bool IsZero(const WorkingParts& p) {
  return p.biased_exponent == 0 && p.significand == 0;
}

constexpr bool IsFinite(const WorkingParts& p) {
  return p.biased_exponent != kSpecialExponent;
}

// The comparison is exact and -0 equals +0. It can compare the fields directly because they
// order magnitudes as the values do: a larger biased exponent is a larger magnitude, and within
// one exponent the larger significand is.
constexpr Comparison Compare(const WorkingParts& x, const WorkingParts& y) {
  const bool x_zero = IsZero(x);
  const bool y_zero = IsZero(y);
  if (x_zero && y_zero) return Comparison::kEqual;
  const bool x_negative = x.negative && !x_zero;
  const bool y_negative = y.negative && !y_zero;
  if (x_negative != y_negative) return x_negative ? Comparison::kLess : Comparison::kGreater;
  Comparison magnitude = Comparison::kEqual;
  if (x.biased_exponent != y.biased_exponent) {
    magnitude = x.biased_exponent < y.biased_exponent ? Comparison::kLess : Comparison::kGreater;
  } else if (x.significand != y.significand) {
    magnitude = x.significand < y.significand ? Comparison::kLess : Comparison::kGreater;
  }
  if (!x_negative) return magnitude;
  return static_cast<Comparison>(-static_cast<int>(magnitude));
}

}  // namespace fields
}  // namespace tevlan
