// SPDX-License-Identifier: MIT

// This representation holds the working format as its fields. It serves a platform whose
// `long double` is not the 80-bit extended format, so the software arithmetic is the only one
// and no `long double` is used.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/software_arithmetic_adapter.hpp"
#include "runtime/working_fields.hpp"

namespace tevlan {

class Working {
 public:
  constexpr Working() = default;

  // These loads are exact, because every 64-bit integer, double and float is a working value.
  static constexpr Working FromInteger(std::uint64_t n) { return Working(fields::FromUnsigned(n)); }
  static constexpr Working FromInteger(std::int64_t n) { return Working(fields::FromSigned(n)); }
  static constexpr Working FromDouble(double d) {
    return Working(fields::FromDoubleBits(std::bit_cast<std::uint64_t>(d)));
  }
  static constexpr Working FromFloat(float f) {
    return Working(fields::FromFloatBits(std::bit_cast<std::uint32_t>(f)));
  }

  // FromParts makes the value significand * 2^(exponent - 63), so that a constant can be given
  // by its bits.
  static constexpr Working FromParts(WorkingConstant constant) {
    return Working(fields::Normalised(/*negative=*/false, constant.significand, constant.exponent));
  }

  // Any working value given by its fields.
  static constexpr Working FromFields(const WorkingParts& parts) { return Working(parts); }
  [[nodiscard]] constexpr WorkingParts Parts() const { return parts_; }

  friend constexpr Working operator-(Working a) { return Working(fields::Negated(a.parts_)); }

 private:
  constexpr explicit Working(const WorkingParts& parts) : parts_(parts) {}

  WorkingParts parts_{};
};

using SoftwareArithmetic = SoftwareArithmeticOn<Working>;

// The run has no choice to make: every computation runs on the software arithmetic.
template <typename Computation>
[[gnu::always_inline]] inline decltype(auto) WithRunArithmetic(Computation&& computation) {
  return computation(SoftwareArithmetic{});
}

}  // namespace tevlan
