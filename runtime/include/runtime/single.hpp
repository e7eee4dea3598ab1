// SPDX-License-Identifier: MIT

// Every variable and array element is stored as a `single`, in binary32.
//
// Reading a `single` gives a working value exactly; assigning a working value to one is the
// store that rounds to 24 bits and faults on overflow. So `A = B - C * D` over singles forms
// the product and the difference in the working format and rounds only once, at the store.
#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "runtime/working.hpp"

namespace tevlan {

// kRoundsToFiniteSingle<T> holds for the terms whose value the store rounds to a finite
// single always, so that it needs no check for the overflow.
template <typename T>
inline constexpr bool kRoundsToFiniteSingle = false;

class single {  // NOLINT(readability-identifier-naming): the system's own name for the type
 public:
  constexpr single() = default;
  single& operator=(Working w) {
    value_ = RoundToSingle(w);
    return *this;
  }
  // A whole statement's expression is computed and stored with one choice of the arithmetic,
  // so that no statement mixes the two.
  template <WorkingOperation kOperation, typename Left, typename Right>
  single& operator=(const WorkingTerm<kOperation, Left, Right>& term) {
    value_ = WithRunArithmetic([term](auto arithmetic) {
      if constexpr (kRoundsToFiniteSingle<WorkingTerm<kOperation, Left, Right>>) {
        return arithmetic.RoundToSingle(Evaluate(arithmetic, term), FiniteResult{});
      } else {
        return arithmetic.RoundToSingle(Evaluate(arithmetic, term));
      }
    });
    return *this;
  }

  static constexpr single FromFloat(float f) { return single(f); }
  static constexpr single FromBits(std::uint32_t bits) {
    return single(std::bit_cast<float>(bits));
  }

  // Loading is exact, so a single may stand wherever a working value is expected.
  constexpr operator Working() const { return Working::FromFloat(value_); }  // NOLINT

  [[nodiscard]] constexpr float value() const { return value_; }
  [[nodiscard]] constexpr std::uint32_t bits() const {
    return std::bit_cast<std::uint32_t>(value_);
  }

 private:
  constexpr explicit single(float f) : value_(f) {}
  float value_ = 0.0F;
};

// Two singles compare exactly in either arithmetic, and never as NaN, so their comparison is
// that of the floats themselves, -0 equal to +0 as in the working format.
inline bool operator==(single x, single y) {
  return x.value() == y.value();
}
inline bool operator<=(single x, single y) {
  return x.value() <= y.value();
}
inline bool operator>=(single x, single y) {
  return x.value() >= y.value();
}

// A single is finite and below 2^128.
template <>
inline constexpr int kMagnitudeLog2<single> = 128;

// A step is a single of magnitude at most 1, such as a counting loop adds to its counter; the
// bound is checked when the program is compiled.
class Step : public single {
 public:
  static consteval Step FromFloat(float f) {
    if (!(f >= -1.0F && f <= 1.0F)) throw std::invalid_argument("a step of more than 1");
    return Step(single::FromFloat(f));
  }

 private:
  constexpr explicit Step(single value) : single(value) {}
};

template <>
inline constexpr int kMagnitudeLog2<Step> = 0;

// A single plus or minus a step rounds to a finite single: the largest single and 1 are
// exact in the working format, or round to the largest single there, and the store rounds
// any value up to the largest single plus 1 down to it, far below the 2^128 that overflows.
template <WorkingOperation kOperation, typename Left, typename Right>
inline constexpr bool kRoundsToFiniteSingle<WorkingTerm<kOperation, Left, Right>> =
    (kOperation == WorkingOperation::kAdd || kOperation == WorkingOperation::kSubtract) &&
    std::is_base_of_v<single, Left>&& std::is_same_v<Right, Step>;

}  // namespace tevlan
