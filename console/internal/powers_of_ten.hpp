// Scaling by powers of ten in the working format, shared by the number text and the number
// scanning so that both multiply by exactly the same constants in exactly the same order.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "runtime/working.hpp"

namespace tevlan::detail {

using PowerOfTen = WorkingConstant;

// [g][d - 1]: 10^(d * 8^g); the third group uses only d = 1..5.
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

// The largest |power| the tables reach: 7 + 7 * 8 + 5 * 64.
inline constexpr int kMaxScale = 383;

// x * 10^power with |power| <= kMaxScale: one table product per non-zero octal digit of
// |power|, units first, each product rounded to the working format by `arithmetic`.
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
