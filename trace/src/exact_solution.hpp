// SPDX-License-Identifier: MIT

// The exact solution of the system as entered, in rational arithmetic.
#pragma once

#include <array>
#include <optional>

#include <gmpxx.h>

#include "entered_system.hpp"

namespace tevlan::trace {

// Elements count from 1, as the program's arrays do.
using RationalVector = std::array<mpq_class, kMaxSubscript + 1>;

// ExactSolution finds x with A x = b for the entered singles in rationals, and gives none
// when A is singular.
[[nodiscard]] std::optional<RationalVector> ExactSolution(const EnteredSystem& system);

}  // namespace tevlan::trace
