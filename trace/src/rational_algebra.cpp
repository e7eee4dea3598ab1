// SPDX-License-Identifier: MIT

#include "rational_algebra.hpp"

#include "exact_values.hpp"

namespace tevlan::trace {

// Only the elements 1..n are converted; the others keep their initial value.
RationalVector ExactVector(const SingleVector& values, std::size_t n) {
  RationalVector result;
  for (std::size_t i = 1; i <= n; ++i)
    result[i] = ExactValue(values[i]);
  return result;
}

RationalMatrix ExactMatrix(const SingleMatrix& values, std::size_t n) {
  RationalMatrix result;
  for (std::size_t i = 1; i <= n; ++i)
    result[i] = ExactVector(values[i], n);
  return result;
}

// The search starts from 0, so an empty range gives 0. For (-7/2, 3) the result is 7/2.
mpq_class MaximumNorm(const RationalVector& v, std::size_t n) {
  mpq_class largest = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const mpq_class magnitude = abs(v[i]);
    if (magnitude > largest) largest = magnitude;
  }
  return largest;
}

// For the rows (1, -2) and (3, 1/2) the sums are 3 and 7/2, so the norm is 7/2.
mpq_class MaximumNorm(const RationalMatrix& m, std::size_t n) {
  mpq_class largest = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    mpq_class row_sum = 0;
    for (std::size_t k = 1; k <= n; ++k)
      row_sum += abs(m[i][k]);
    if (row_sum > largest) largest = row_sum;
  }
  return largest;
}

// The subtraction runs in rationals, so nothing is lost where b and A x nearly cancel, and a zero
// residual means that x solves the system exactly.
RationalVector Residual(const RationalVector& b, const RationalMatrix& a, const RationalVector& x,
                        std::size_t n) {
  RationalVector residual;
  for (std::size_t i = 1; i <= n; ++i) {
    residual[i] = b[i];
    for (std::size_t k = 1; k <= n; ++k)
      residual[i] -= a[i][k] * x[k];
  }
  return residual;
}

}  // namespace tevlan::trace
