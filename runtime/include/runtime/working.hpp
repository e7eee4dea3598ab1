// The working format: every intermediate value of a computation.
//
// A working value has a sign, a 15-bit exponent and a 64-bit significand with an explicit
// integer bit. Each operation rounds its exact result once to that format, to nearest with
// ties to even; nothing is rounded to 24 bits until it is stored into a `single`.
//
// Two arithmetics give these results bit for bit. The native `long double` of x86-64 is
// exactly this format, and its operations round this way as long as the x87 precision control
// stays at 64 bits and rounding at nearest, which the floating-point reset establishes and
// nothing in the program changes. The software arithmetic computes on the fields; the run uses
// it when NO87 asks for it, and a build for a platform without the 80-bit type
// (TEVLAN_SOFTWARE_FLOAT) uses nothing else and holds a value as its fields. Everything that
// touches the representation lives in this header.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "runtime/fault.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/software_arithmetic.hpp"
#include "runtime/working_fields.hpp"

#if !TEVLAN_SOFTWARE_FLOAT
#include <cmath>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "this build needs long double to be the 80-bit extended format");
#endif

namespace tevlan {

// Whether the software arithmetic computes the run's values: one load and one predictable
// branch in the hardware build, a constant in the software build.
[[nodiscard]] inline bool SoftwareArithmeticInForce() noexcept {
  return RunFpEnvironment().software_arithmetic();
}

// Runs a computation of several working-format steps with the selection tested once: on the
// hardware path the compiler then sees every step inside take the hardware branch and keeps
// the values in registers rather than ready in memory for the software path.
template <typename Computation>
[[gnu::always_inline]] inline auto WithArithmeticSelected(Computation&& computation) {
  if (SoftwareArithmeticInForce()) [[unlikely]]
    return computation();
  return computation();
}

class Working {
 public:
  constexpr Working() = default;

  // Exact: every 64-bit integer, every double and every float is a working value.
  static constexpr Working FromInteger(std::uint64_t n) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(fields::FromUnsigned(n));
#else
    if (!std::is_constant_evaluated() && SoftwareArithmeticInForce()) [[unlikely]] {
      return SoftwareLoadUnsigned(n);
    }
    return Working(static_cast<long double>(n));
#endif
  }
  static constexpr Working FromInteger(std::int64_t n) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(fields::FromSigned(n));
#else
    if (!std::is_constant_evaluated() && SoftwareArithmeticInForce()) [[unlikely]] {
      return SoftwareLoadSigned(n);
    }
    return Working(static_cast<long double>(n));
#endif
  }
  static constexpr Working FromDouble(double d) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(fields::FromDoubleBits(std::bit_cast<std::uint64_t>(d)));
#else
    if (!std::is_constant_evaluated() && SoftwareArithmeticInForce()) [[unlikely]] {
      return SoftwareLoadDouble(std::bit_cast<std::uint64_t>(d));
    }
    return Working(d);
#endif
  }
  static constexpr Working FromFloat(float f) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(fields::FromFloatBits(std::bit_cast<std::uint32_t>(f)));
#else
    if (!std::is_constant_evaluated() && SoftwareArithmeticInForce()) [[unlikely]] {
      return SoftwareLoadFloat(std::bit_cast<std::uint32_t>(f));
    }
    return Working(f);
#endif
  }

  // The value significand * 2^(exponent - 63): a constant given by its bits.
  static constexpr Working FromParts(std::uint64_t significand, int exponent) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(fields::Normalised(false, significand, exponent));
#else
    long double v = static_cast<long double>(significand);
    for (int e = exponent - 63; e > 0; --e)
      v *= 2;
    for (int e = exponent - 63; e < 0; ++e)
      v /= 2;
    return Working(v);
#endif
  }

  // Any working value given by its fields, as the 80-bit format holds them.
  static Working FromFields(const WorkingParts& parts) {
#if TEVLAN_SOFTWARE_FLOAT
    return Working(parts);
#else
    const auto sign_exponent = static_cast<std::uint16_t>(
        (parts.negative ? 0x8000U : 0U) | (static_cast<unsigned>(parts.biased_exponent) & 0x7FFFU));
    long double v = 0;
    std::memcpy(&v, &parts.significand, sizeof parts.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + sizeof parts.significand, &sign_exponent,
                sizeof sign_exponent);
    return Working(v);
#endif
  }

  // The fields as the 80-bit format holds them: 64 bits of significand, then 16 bits of sign
  // and biased exponent.
  [[nodiscard]] WorkingParts Parts() const {
#if TEVLAN_SOFTWARE_FLOAT
    return parts_;
#else
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &value_, sizeof significand);
    std::memcpy(&sign_exponent,
                reinterpret_cast<const unsigned char*>(&value_) + sizeof significand,
                sizeof sign_exponent);
    return {(sign_exponent & 0x8000U) != 0, sign_exponent & 0x7FFF, significand};
#endif
  }

#if TEVLAN_SOFTWARE_FLOAT
  [[nodiscard]] constexpr bool IsZero() const {
    return fields::IsZero(parts_);
  }
  [[nodiscard]] constexpr bool IsNegative() const {
    return parts_.negative;
  }
  [[nodiscard]] constexpr bool IsFinite() const {
    return fields::IsFinite(parts_);
  }
  [[nodiscard]] double RoundToDouble() const {
    return software::RoundToDouble(parts_);
  }
#else
  [[nodiscard]] constexpr bool IsZero() const {
    return value_ == 0;
  }
  [[nodiscard]] constexpr bool IsNegative() const {
    return std::signbit(value_);
  }
  [[nodiscard]] bool IsFinite() const {
    return std::isfinite(value_);
  }
  // Rounds once to binary64, to nearest with ties to even; below the binary64 range the
  // result is subnormal or zero. Callers check the range first.
  [[nodiscard]] double RoundToDouble() const {
    if (SoftwareArithmeticInForce()) [[unlikely]]
      return SoftwareRoundToDouble(*this);
    return static_cast<double>(value_);
  }

  // The native value, for code that must inspect the representation of the hardware build.
  [[nodiscard]] constexpr long double Native() const {
    return value_;
  }
  static constexpr Working FromNative(long double v) {
    return Working(v);
  }
#endif

#if TEVLAN_SOFTWARE_FLOAT
  friend Working operator+(Working a, Working b) {
    return Working(software::Add(a.parts_, b.parts_));
  }
  friend Working operator-(Working a, Working b) {
    return Working(software::Subtract(a.parts_, b.parts_));
  }
  friend Working operator*(Working a, Working b) {
    return Working(software::Multiply(a.parts_, b.parts_));
  }
  friend Working operator/(Working a, Working b) {
    return Working(software::Divide(a.parts_, b.parts_));
  }
  friend constexpr Working operator-(Working a) {
    return Working(fields::Negated(a.parts_));
  }
  friend constexpr Comparison Compare(Working x, Working y) {
    return fields::Compare(x.parts_, y.parts_);
  }
#else
  friend Working operator+(Working a, Working b) {
    if (SoftwareArithmeticInForce()) [[unlikely]] {
      return Software(Operation::kAdd, a, b);
    }
    return Checked(a.value_ + b.value_);
  }
  friend Working operator-(Working a, Working b) {
    if (SoftwareArithmeticInForce()) [[unlikely]] {
      return Software(Operation::kSubtract, a, b);
    }
    return Checked(a.value_ - b.value_);
  }
  friend Working operator*(Working a, Working b) {
    if (SoftwareArithmeticInForce()) [[unlikely]] {
      return Software(Operation::kMultiply, a, b);
    }
    return Checked(a.value_ * b.value_);
  }
  friend Working operator/(Working a, Working b) {
    if (SoftwareArithmeticInForce()) [[unlikely]] {
      return Software(Operation::kDivide, a, b);
    }
    if (b.value_ == 0) {
      RaiseFaults(a.value_ == 0 ? FaultSet(Fault::kInvalidOperation) | Fault::kZeroDivide
                                : FaultSet(Fault::kZeroDivide));
    }
    return Checked(a.value_ / b.value_);
  }
  // Negation is exact and only flips the sign bit, whichever arithmetic is in force.
  friend constexpr Working operator-(Working a) {
    return Working(-a.value_);
  }

  // Exact comparison; -0 equals +0. Working values are never NaN.
  friend constexpr Comparison Compare(Working x, Working y) {
    if (!std::is_constant_evaluated() && SoftwareArithmeticInForce()) [[unlikely]] {
      return SoftwareCompare(x, y);
    }
    if (x.value_ < y.value_) return Comparison::kLess;
    if (x.value_ > y.value_) return Comparison::kGreater;
    return Comparison::kEqual;
  }
#endif

 private:
#if TEVLAN_SOFTWARE_FLOAT
  constexpr explicit Working(const WorkingParts& parts) : parts_(parts) {}
  WorkingParts parts_{};
#else
  constexpr explicit Working(long double v) : value_(v) {}

  // The software arithmetic in the hardware build: out of line and cold, so that the hardware
  // path keeps its operands in registers and pays only for the test of the selection.
  enum class Operation : std::uint8_t { kAdd, kSubtract, kMultiply, kDivide };
  [[gnu::cold]] static Working Software(Operation operation, Working a, Working b);
  [[gnu::cold]] static Comparison SoftwareCompare(Working x, Working y);
  [[gnu::cold]] static double SoftwareRoundToDouble(Working w);
  [[gnu::cold]] static Working SoftwareLoadUnsigned(std::uint64_t n);
  [[gnu::cold]] static Working SoftwareLoadSigned(std::int64_t n);
  [[gnu::cold]] static Working SoftwareLoadDouble(std::uint64_t bits);
  [[gnu::cold]] static Working SoftwareLoadFloat(std::uint32_t bits);

  // Operands are finite singles or their products, so the working range is never left;
  // the check keeps an infinity or a NaN from ever becoming a value.
  static Working Checked(long double v) {
    if (!std::isfinite(v)) RaiseFault(std::isnan(v) ? Fault::kInvalidOperation : Fault::kOverflow);
    return Working(v);
  }

  long double value_ = 0;
#endif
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
