// SPDX-License-Identifier: MIT

#include "exact_solution.hpp"

#include "exact_inverse.hpp"
#include "rational_algebra.hpp"

namespace tevlan::trace {

std::optional<RationalVector> ExactSolution(const EnteredSystem& system) {
  // Exact arithmetic has no rounding to fear from the inverse: x is A^-1 b itself.
  const std::optional<RationalMatrix> inverse = ExactInverse(system);
  if (!inverse) return std::nullopt;
  const std::size_t n = system.n;
  const RationalVector b = ExactVector(system.b, n);
  RationalVector x;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t k = 1; k <= n; ++k)
      x[i] += (*inverse)[i][k] * b[k];
  }
  return x;
}

}  // namespace tevlan::trace
