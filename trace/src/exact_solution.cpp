#include "exact_solution.hpp"

#include <utility>

#include "exact_values.hpp"

namespace tevlan::trace {

std::optional<RationalVector> ExactSolution(const EnteredSystem& system) {
  const std::size_t n = system.n;
  std::array<RationalVector, kMaxSubscript + 1> a;
  RationalVector b;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t k = 1; k <= n; ++k)
      a[i][k] = ExactValue(system.a[i][k]);
    b[i] = ExactValue(system.b[i]);
  }
  // Exact arithmetic needs no pivot but a non-zero one: the first such row is taken.
  for (std::size_t j = 1; j <= n; ++j) {
    std::size_t pivot_row = j;
    while (pivot_row <= n && sgn(a[pivot_row][j]) == 0)
      ++pivot_row;
    if (pivot_row > n) return std::nullopt;
    std::swap(a[pivot_row], a[j]);
    std::swap(b[pivot_row], b[j]);
    for (std::size_t i = j + 1; i <= n; ++i) {
      if (sgn(a[i][j]) == 0) continue;
      const mpq_class factor = a[i][j] / a[j][j];
      for (std::size_t k = j; k <= n; ++k)
        a[i][k] -= factor * a[j][k];
      b[i] -= factor * b[j];
    }
  }
  RationalVector x;
  for (std::size_t i = n; i >= 1; --i) {
    mpq_class sum = b[i];
    for (std::size_t k = i + 1; k <= n; ++k)
      sum -= a[i][k] * x[k];
    x[i] = sum / a[i][i];
  }
  return x;
}

}  // namespace tevlan::trace
