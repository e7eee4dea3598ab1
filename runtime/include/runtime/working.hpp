// SPDX-License-Identifier: MIT

// The working format holds every intermediate value of a computation.
//
// A working value has a sign, a 15-bit exponent and a 64-bit significand with an explicit
// integer bit. Each operation rounds its exact result once to that format, to nearest with
// ties to even; nothing is rounded to 24 bits until it is stored into a `single`.
//
// The representation is the native 80-bit type where the platform has one, and the fields
// computed on in software where it has not. Either file gives the same interface: the value
// type `Working`, its arithmetics, and `WithRunArithmetic`, which hands a computation the
// arithmetic the run computes with.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "runtime/fp_environment.hpp"
#include "runtime/working_fields.hpp"

#if TEVLAN_SOFTWARE_FLOAT
#include "runtime/field_working.hpp"
#else
#include "runtime/native_working.hpp"
#endif

namespace tevlan {

enum class WorkingOperation : std::uint8_t { kAdd, kSubtract, kMultiply, kDivide };

class single;

// A term names the singles it reads where they stand, so that the computation loads each one
// straight from its place. Every term is computed within the statement that makes it, while
// the singles it names are still there. A working value or another term is held as it is.
template <typename T>
using TermOperand = std::conditional_t<std::is_base_of_v<single, T>, const T&, T>;

// An expression such as `A - B * C` over singles and working values, not yet computed. It is
// computed where its value is needed (stored, compared, or taken as a working value), with the
// run's arithmetic chosen once for the whole expression.
template <WorkingOperation kOperation, typename Left, typename Right>
struct WorkingTerm {
  TermOperand<Left> left;
  TermOperand<Right> right;

  operator Working() const;  // NOLINT(google-explicit-constructor): a term is a working value
};

template <typename T>
inline constexpr bool kIsWorkingTerm = false;
template <WorkingOperation kOperation, typename Left, typename Right>
inline constexpr bool kIsWorkingTerm<WorkingTerm<kOperation, Left, Right>> = true;

template <typename T>
concept WorkingOperand = std::convertible_to<T, Working>;

// A term holds its operands as they stand: a single is loaded as the working value it converts
// to exactly only when the term is computed.
template <typename T>
concept LoadedOperand = WorkingOperand<T> && !kIsWorkingTerm<T>;

template <typename Arithmetic, LoadedOperand Operand>
constexpr Working Evaluate(Arithmetic /*arithmetic*/, const Operand& value) {
  return value;
}

// kMagnitudeLog2<T> is a bound of the magnitudes that an operand of type T can have:
// |value| <= 2^kMagnitudeLog2<T>. An operand of a type that sets no bound can have any. A
// single sets one, and so do the sums, differences and products of operands that do; a
// quotient does not.
inline constexpr int kAnyMagnitudeLog2 = 1 << 20;
template <typename T>
inline constexpr int kMagnitudeLog2 = kAnyMagnitudeLog2;

constexpr int TermMagnitudeLog2(WorkingOperation operation, int left, int right) {
  if (left >= kAnyMagnitudeLog2 || right >= kAnyMagnitudeLog2) return kAnyMagnitudeLog2;
  switch (operation) {
    case WorkingOperation::kAdd:
    case WorkingOperation::kSubtract:
      return (left > right ? left : right) + 1;
    case WorkingOperation::kMultiply:
      return left + right;
    case WorkingOperation::kDivide:
      break;
  }
  return kAnyMagnitudeLog2;
}
template <WorkingOperation kOperation, typename Left, typename Right>
inline constexpr int kMagnitudeLog2<WorkingTerm<kOperation, Left, Right>> =
    TermMagnitudeLog2(kOperation, kMagnitudeLog2<Left>, kMagnitudeLog2<Right>);

// Up to 2^16383 a value rounds to a finite working value (the largest is just below 2^16384).
inline constexpr int kLargestFiniteMagnitudeLog2 = 16383;

template <typename Arithmetic, WorkingOperation kOperation, typename Left, typename Right>
Working Evaluate(Arithmetic arithmetic, const WorkingTerm<kOperation, Left, Right>& term) {
  const Working left = Evaluate(arithmetic, term.left);
  const Working right = Evaluate(arithmetic, term.right);
  if constexpr (kMagnitudeLog2<WorkingTerm<kOperation, Left, Right>> <=
                kLargestFiniteMagnitudeLog2) {
    if constexpr (kOperation == WorkingOperation::kAdd) {
      return Arithmetic::Add(left, right, FiniteResult{});
    }
    if constexpr (kOperation == WorkingOperation::kSubtract) {
      return Arithmetic::Subtract(left, right, FiniteResult{});
    }
    if constexpr (kOperation == WorkingOperation::kMultiply) {
      return Arithmetic::Multiply(left, right, FiniteResult{});
    }
  }
  if constexpr (kOperation == WorkingOperation::kAdd) return Arithmetic::Add(left, right);
  if constexpr (kOperation == WorkingOperation::kSubtract) return Arithmetic::Subtract(left, right);
  if constexpr (kOperation == WorkingOperation::kMultiply) return Arithmetic::Multiply(left, right);
  if constexpr (kOperation == WorkingOperation::kDivide) return Arithmetic::Divide(left, right);
}

template <WorkingOperation kOperation, typename Left, typename Right>
WorkingTerm<kOperation, Left, Right>::operator Working() const {
  return WithRunArithmetic([&](auto arithmetic) { return Evaluate(arithmetic, *this); });
}

template <WorkingOperation kOperation, WorkingOperand Left, WorkingOperand Right>
constexpr auto MakeTerm(const Left& left, const Right& right) {
  return WorkingTerm<kOperation, Left, Right>{left, right};
}

template <WorkingOperand Left, WorkingOperand Right>
constexpr auto operator+(const Left& left, const Right& right) {
  return MakeTerm<WorkingOperation::kAdd>(left, right);
}
template <WorkingOperand Left, WorkingOperand Right>
constexpr auto operator-(const Left& left, const Right& right) {
  return MakeTerm<WorkingOperation::kSubtract>(left, right);
}
template <WorkingOperand Left, WorkingOperand Right>
constexpr auto operator*(const Left& left, const Right& right) {
  return MakeTerm<WorkingOperation::kMultiply>(left, right);
}
template <WorkingOperand Left, WorkingOperand Right>
constexpr auto operator/(const Left& left, const Right& right) {
  return MakeTerm<WorkingOperation::kDivide>(left, right);
}

// The comparison is exact and -0 equals +0; it needs no case for NaN, because working values
// are never NaN.
[[nodiscard]] inline Comparison Compare(Working x, Working y) {
  return WithRunArithmetic([&](auto arithmetic) { return arithmetic.Compare(x, y); });
}

// Only the comparisons that the program's loops and the tests use are defined.
inline bool operator==(Working x, Working y) {
  return Compare(x, y) == Comparison::kEqual;
}
inline bool operator<=(Working x, Working y) {
  return Compare(x, y) != Comparison::kGreater;
}
inline bool operator>=(Working x, Working y) {
  return Compare(x, y) != Comparison::kLess;
}

// Rounds to a signed 16-bit integer, to nearest with ties to even; outside -32768..32767 the
// invalid-operation fault.
[[nodiscard]] inline std::int16_t ToSubscript(Working w) {
  return WithRunArithmetic([&](auto arithmetic) { return arithmetic.ToSubscript(w); });
}
// The same for a value loaded from a single, which converts to the working format exactly.
[[nodiscard]] inline std::int16_t ToSubscript(float f) {
  return WithRunArithmetic([&](auto arithmetic) { return arithmetic.ToSubscript(f); });
}

// Rounds to binary32 as a store does: 24 bits, to nearest with ties to even; below the normal
// range to a multiple of 2^-149 without a fault; a rounded magnitude of 2^128 or more is the
// overflow fault.
[[nodiscard]] inline float RoundToSingle(Working w) {
  return WithRunArithmetic([&](auto arithmetic) { return arithmetic.RoundToSingle(w); });
}

// Rounds once to binary64, to nearest with ties to even; below the binary64 range the result
// is subnormal or zero. Callers check the range first.
[[nodiscard]] inline double RoundToDouble(Working w) {
  return WithRunArithmetic([&](auto arithmetic) { return arithmetic.RoundToDouble(w); });
}

}  // namespace tevlan
