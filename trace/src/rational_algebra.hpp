// SPDX-License-Identifier: MIT

// The entered singles are taken here as exact rationals, and the maximum norms and the
// residual that the solution record is built from are computed on them.
#pragma once

#include <array>
#include <cstddef>

#include <gmpxx.h>

#include "entered_system.hpp"
#include "exact_solution.hpp"

namespace tevlan::trace {

// Rows and columns count from 1, as the program's arrays do.
using RationalMatrix = std::array<RationalVector, kMaxSubscript + 1>;

[[nodiscard]] RationalVector ExactVector(const SingleVector& values, std::size_t n);
[[nodiscard]] RationalMatrix ExactMatrix(const SingleMatrix& values, std::size_t n);

// The maximum norm of a vector is the largest magnitude of v(1..n).
[[nodiscard]] mpq_class MaximumNorm(const RationalVector& v, std::size_t n);
// The maximum norm of a matrix is the largest sum of magnitudes of a row of m(1..n, 1..n).
[[nodiscard]] mpq_class MaximumNorm(const RationalMatrix& m, std::size_t n);

// Residual gives b - A x exactly.
[[nodiscard]] RationalVector Residual(const RationalVector& b, const RationalMatrix& a,
                                      const RationalVector& x, std::size_t n);

}  // namespace tevlan::trace
