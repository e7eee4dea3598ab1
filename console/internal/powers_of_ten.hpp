// SPDX-License-Identifier: MIT

// The number text and the number scan share this scaling by powers of ten in the working
// format, so that both multiply by exactly the same constants in exactly the same order.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "runtime/working.hpp"

namespace tevlan::detail {

using PowerOfTen = WorkingConstant;

// Entry [g][d - 1] holds 10^(d * 8^g); the third group uses only d = 1..5.
using PowerOfTenGroup = std::array<std::array<PowerOfTen, 7>, 3>;

#include "powers_of_ten.inc"

using WorkingPowers = std::array<std::array<Working, 7>, 3>;

constexpr WorkingPowers ToWorking(const PowerOfTenGroup& group) {
  WorkingPowers powers{};
  for (std::size_t g = 0; g < group.size(); ++g) {
    for (std::size_t d = 0; d < group[g].size(); ++d) {
      powers[g][d] = Working::FromParts(group[g][d]);
    }
  }
  return powers;
}

inline constexpr WorkingPowers kScaleUp = ToWorking(kPositivePowers);
inline constexpr WorkingPowers kScaleDown = ToWorking(kNegativePowers);

// The tables reach up to |power| = 7 + 7 * 8 + 5 * 64.
inline constexpr int kMaxScale = 383;

// ScaleByPowerOfTen gives x * 10^power for |power| <= kMaxScale. It takes one table product
// for each non-zero octal digit of |power|, units first, and `arithmetic` rounds each product
// to the working format.
template <typename Arithmetic>
Working ScaleByPowerOfTen(Arithmetic arithmetic, Working x, int power) {
  const WorkingPowers& table = power < 0 ? kScaleDown : kScaleUp;
  int rest = std::abs(power);
  for (std::size_t g = 0; g < 3 && rest != 0; ++g, rest /= 8) {
    const int digit = rest % 8;
    if (digit != 0) x = Evaluate(arithmetic, x * table[g][static_cast<std::size_t>(digit - 1)]);
  }
  return x;
}

}  // namespace tevlan::detail
