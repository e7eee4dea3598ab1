// The working format: every intermediate value of a computation.
//
// A working value has a sign, a 15-bit exponent and a 64-bit significand with an explicit
// integer bit. Each operation rounds its exact result once to that format, to nearest with
// ties to even; nothing is rounded to 24 bits until it is stored into a `single`.
//
// The native `long double` of x86-64 is exactly this format, and its operations round this
// way as long as the x87 precision control stays at 64 bits and rounding at nearest, which
// the floating-point reset establishes and nothing in the program changes. Everything that
// touches the representation lives in this header, so another arithmetic can replace it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/fault.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "this build needs long double to be the 80-bit extended format");

namespace tevlan {

// The fields of a finite working value: value = significand * 2^(exponent - 16383 - 63).
// A normalised value has the top bit of its significand set; zero has a zero significand.
struct WorkingParts {
  bool negative = false;
  int biased_exponent = 0;
  std::uint64_t significand = 0;
};

enum class Comparison : std::int8_t { kLess = -1, kEqual = 0, kGreater = 1 };

class Working {
 public:
  constexpr Working() = default;

  // Exact: every 64-bit unsigned integer, every double and every float is a working value.
  static constexpr Working FromInteger(std::uint64_t n) {
    return Working(static_cast<long double>(n));
  }
  static constexpr Working FromInteger(std::int64_t n) {
    return Working(static_cast<long double>(n));
  }
  static constexpr Working FromDouble(double d) { return Working(d); }
  static constexpr Working FromFloat(float f) { return Working(f); }

  // The value significand * 2^(exponent - 63): a constant given by its bits.
  static constexpr Working FromParts(std::uint64_t significand, int exponent) {
    long double v = static_cast<long double>(significand);
    for (int e = exponent - 63; e > 0; --e)
      v *= 2;
    for (int e = exponent - 63; e < 0; ++e)
      v /= 2;
    return Working(v);
  }

  // The fields as the 80-bit format holds them: 64 bits of significand, then 16 bits of sign
  // and biased exponent.
  [[nodiscard]] WorkingParts Parts() const {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &value_, sizeof significand);
    std::memcpy(&sign_exponent,
                reinterpret_cast<const unsigned char*>(&value_) + sizeof significand,
                sizeof sign_exponent);
    return {(sign_exponent & 0x8000U) != 0, sign_exponent & 0x7FFF, significand};
  }

  [[nodiscard]] constexpr bool IsZero() const { return value_ == 0; }
  [[nodiscard]] constexpr bool IsNegative() const { return std::signbit(value_); }
  [[nodiscard]] bool IsFinite() const { return std::isfinite(value_); }

  // Rounds once to binary64, to nearest with ties to even; below the binary64 range the
  // result is subnormal or zero. Callers check the range first.
  [[nodiscard]] double RoundToDouble() const { return static_cast<double>(value_); }

  // The native value, for code that must inspect the representation (tests, benchmarks).
  [[nodiscard]] constexpr long double Native() const { return value_; }
  static constexpr Working FromNative(long double v) { return Working(v); }

  friend Working operator+(Working a, Working b) { return Checked(a.value_ + b.value_); }
  friend Working operator-(Working a, Working b) { return Checked(a.value_ - b.value_); }
  friend Working operator*(Working a, Working b) { return Checked(a.value_ * b.value_); }
  friend Working operator/(Working a, Working b) {
    if (b.value_ == 0) {
      RaiseFaults(a.value_ == 0 ? FaultSet(Fault::kInvalidOperation) | Fault::kZeroDivide
                                : FaultSet(Fault::kZeroDivide));
    }
    return Checked(a.value_ / b.value_);
  }
  friend constexpr Working operator-(Working a) { return Working(-a.value_); }

  // Exact comparison; -0 equals +0. Working values are never NaN.
  friend constexpr Comparison Compare(Working x, Working y) {
    if (x.value_ < y.value_) return Comparison::kLess;
    if (x.value_ > y.value_) return Comparison::kGreater;
    return Comparison::kEqual;
  }

 private:
  constexpr explicit Working(long double v) : value_(v) {}

  // Operands are finite singles or their products, so the working range is never left;
  // the check keeps an infinity or a NaN from ever becoming a value.
  static Working Checked(long double v) {
    if (!std::isfinite(v)) RaiseFault(std::isnan(v) ? Fault::kInvalidOperation : Fault::kOverflow);
    return Working(v);
  }

  long double value_ = 0;
};

// Declared again at namespace scope so that they apply to anything that converts to a working
// value, such as two singles: `A - B * C` over singles computes in the working format.
Working operator+(Working a, Working b);
Working operator-(Working a, Working b);
Working operator*(Working a, Working b);
Working operator/(Working a, Working b);
constexpr Working operator-(Working a);
constexpr Comparison Compare(Working x, Working y);

// The value comparison in the forms the program's loops and tests use.
constexpr bool operator==(Working x, Working y) {
  return Compare(x, y) == Comparison::kEqual;
}
constexpr bool operator<=(Working x, Working y) {
  return Compare(x, y) != Comparison::kGreater;
}
constexpr bool operator>=(Working x, Working y) {
  return Compare(x, y) != Comparison::kLess;
}

// Rounds to a signed 16-bit integer, to nearest with ties to even; outside -32768..32767 the
// invalid-operation fault.
[[nodiscard]] std::int16_t ToSubscript(Working w);
// The same for a value loaded from a single, which converts to the working format exactly.
[[nodiscard]] std::int16_t ToSubscript(float f);

// Rounds to binary32 as a store does: 24 bits, to nearest with ties to even; below the normal
// range to a multiple of 2^-149 without a fault; a rounded magnitude of 2^128 or more is the
// overflow fault.
[[nodiscard]] float RoundToSingle(Working w);

}  // namespace tevlan
