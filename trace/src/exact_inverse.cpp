// SPDX-License-Identifier: MIT

#include "exact_inverse.hpp"

#include <utility>

namespace tevlan::trace {

std::optional<RationalMatrix> ExactInverse(const EnteredSystem& system) {
  const std::size_t n = system.n;
  RationalMatrix a = ExactMatrix(system.a, n);
  RationalMatrix inverse;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t k = 1; k <= n; ++k)
      inverse[i][k] = i == k ? 1 : 0;
  }
  // Gauss-Jordan elimination on [A | I] needs no pivot search, because exact arithmetic only
  // needs a pivot that is not zero.
  for (std::size_t j = 1; j <= n; ++j) {
    std::size_t pivot_row = j;
    while (pivot_row <= n && sgn(a[pivot_row][j]) == 0)
      ++pivot_row;
    if (pivot_row > n) return std::nullopt;
    std::swap(a[pivot_row], a[j]);
    std::swap(inverse[pivot_row], inverse[j]);
    const mpq_class pivot = a[j][j];
    for (std::size_t k = 1; k <= n; ++k) {
      a[j][k] /= pivot;
      inverse[j][k] /= pivot;
    }
    for (std::size_t i = 1; i <= n; ++i) {
      if (i == j || sgn(a[i][j]) == 0) continue;
      const mpq_class factor = a[i][j];
      for (std::size_t k = 1; k <= n; ++k) {
        a[i][k] -= factor * a[j][k];
        inverse[i][k] -= factor * inverse[j][k];
      }
    }
  }
  return inverse;
}

}  // namespace tevlan::trace
