// SPDX-License-Identifier: MIT

// The working format held as the native `long double` of x86 (64 or 32 bits), which is exactly the
// 80-bit extended format; its operations round once per operation, to nearest with ties to even, as
// long as the x87 precision control stays at 64 bits and rounding at nearest, which the
// floating-point reset establishes and nothing in the program changes.
//
// Two arithmetics compute on this representation: the processor's, and the software one on
// the value's fields, which NO87 selects for the run. Both give the same bits and faults.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/fault.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/software_arithmetic_adapter.hpp"
#include "runtime/working_fields.hpp"

// The fields are read from the bytes of the value, which the x87 unit keeps low byte first.
static_assert(std::endian::native == std::endian::little,
              "the x87 format is stored low byte first");
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "this build needs long double to be the 80-bit extended format");

namespace tevlan {

class Working {
 public:
  constexpr Working() = default;

  // These loads are exact, because every 64-bit integer, double and float is a working value,
  // so they are the same whichever arithmetic computes the run.
  static constexpr Working FromInteger(std::uint64_t n) {
    return Working(static_cast<long double>(n));
  }
  static constexpr Working FromInteger(std::int64_t n) {
    return Working(static_cast<long double>(n));
  }
  static constexpr Working FromDouble(double d) { return Working(d); }
  static constexpr Working FromFloat(float f) { return Working(f); }

  // FromParts makes the value significand * 2^(exponent - 63), so that a constant can be given
  // by its bits.
  static constexpr Working FromParts(WorkingConstant constant) {
    auto v = static_cast<long double>(constant.significand);
    for (int e = constant.exponent - 63; e > 0; --e)
      v *= 2;
    for (int e = constant.exponent - 63; e < 0; ++e)
      v /= 2;
    return Working(v);
  }

  // Any working value given by its fields, as the 80-bit format holds them.
  static Working FromFields(const WorkingParts& parts) {
    const auto sign_exponent = static_cast<std::uint16_t>(
        (parts.negative ? 0x8000U : 0U) | (static_cast<unsigned>(parts.biased_exponent) & 0x7FFFU));
    long double v = 0;
    std::memcpy(&v, &parts.significand, sizeof parts.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + sizeof parts.significand, &sign_exponent,
                sizeof sign_exponent);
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

  // Negation is exact and only flips the sign bit, whichever arithmetic is in force.
  friend constexpr Working operator-(Working a) { return Working(-a.value_); }

 private:
  friend struct HardwareArithmetic;
  constexpr explicit Working(long double v) : value_(v) {}

  long double value_ = 0;
};

// The processor's arithmetic. Operands are finite singles or their products, so the working
// range is never left; the checks keep an infinity or a NaN from ever becoming a value.
struct HardwareArithmetic {
  static Working Add(Working a, Working b) { return Checked(a.value_ + b.value_); }
  static Working Subtract(Working a, Working b) { return Checked(a.value_ - b.value_); }
  static Working Multiply(Working a, Working b) { return Checked(a.value_ * b.value_); }
  static Working Add(Working a, Working b, FiniteResult /*finite*/) {
    return Working(a.value_ + b.value_);
  }
  static Working Subtract(Working a, Working b, FiniteResult /*finite*/) {
    return Working(a.value_ - b.value_);
  }
  static Working Multiply(Working a, Working b, FiniteResult /*finite*/) {
    return Working(a.value_ * b.value_);
  }
  static Working Divide(Working a, Working b) {
    if (b.value_ == 0) {
      RaiseFaults(a.value_ == 0 ? FaultSet(Fault::kInvalidOperation) | Fault::kZeroDivide
                                : FaultSet(Fault::kZeroDivide));
    }
    return Checked(a.value_ / b.value_);
  }
  // The comparison is exact and -0 equals +0; it needs no case for NaN, because working values
  // are never NaN.
  static Comparison Compare(Working x, Working y) {
    if (x.value_ < y.value_) return Comparison::kLess;
    if (x.value_ > y.value_) return Comparison::kGreater;
    return Comparison::kEqual;
  }
  static double RoundToDouble(Working w) { return static_cast<double>(w.value_); }
  static float RoundToSingle(Working w);
  static float RoundToSingle(Working w, FiniteResult /*finite*/) {
    return static_cast<float>(w.value_);
  }
  static std::int16_t ToSubscript(Working w);
  static std::int16_t ToSubscript(float f);

 private:
  static Working Checked(long double v) {
    if (!std::isfinite(v)) RaiseFault(std::isnan(v) ? Fault::kInvalidOperation : Fault::kOverflow);
    return Working(v);
  }
};

// The software arithmetic on the fields of the native value, for the runs that NO87 asks it of.
using SoftwareArithmetic = SoftwareArithmeticOn<Working>;

// The software computation runs apart from the processor's, on its own copy of the
// computation. So a computation that holds its operands by value, such as a statement's
// expression of singles, keeps them in registers on the processor's way, and only the
// software way lays them out in memory for its calls.
template <typename Computation>
[[gnu::cold, gnu::noinline]] decltype(auto) InSoftware(Computation computation) {
  return computation(SoftwareArithmetic{});
}

// The one place where the run's choice of arithmetic is read: the computation is handed the
// arithmetic that NO87 chose and runs on it from its first operation to its last.
template <typename Computation>
[[gnu::always_inline]] inline decltype(auto) WithRunArithmetic(Computation&& computation) {
  if (RunFpEnvironment().software_arithmetic()) [[unlikely]]
    return InSoftware(computation);
  return computation(HardwareArithmetic{});
}

}  // namespace tevlan
