// SPDX-License-Identifier: MIT

// These hold the system as the run entered it, and the matrix as it stood at a point of the
// run.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/single.hpp"
#include "solver/workspace.hpp"

namespace tevlan::trace {

// Subscripts count from 1, as the program's arrays do, and only 1..n are used.
using SingleVector = std::array<single, kMaxSubscript + 1>;
using SingleMatrix = std::array<SingleVector, kMaxSubscript + 1>;

// The system holds the rows and columns the input loops reached: n rows of n coefficients and
// a right-hand side each.
struct EnteredSystem {
  std::size_t n = 0;
  SingleMatrix a{};
  SingleVector b{};
};

// A panel holds [A | B] at one moment: cells[i][k] for k = 1..n is A(i, k), and cells[i][n + 1]
// is B(i).
struct MatrixPanel {
  std::array<std::array<single, kMaxSubscript + 2>, kMaxSubscript + 1> cells{};
  // These are the cells a statement stored into since the panel before.
  std::array<std::array<bool, kMaxSubscript + 2>, kMaxSubscript + 1> written{};
};

}  // namespace tevlan::trace
