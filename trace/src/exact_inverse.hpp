// SPDX-License-Identifier: MIT

// The solution record needs the exact inverse of the entered matrix for its condition.
#pragma once

#include <optional>

#include "entered_system.hpp"
#include "rational_algebra.hpp"

namespace tevlan::trace {

// ExactInverse computes A^-1 of the entered singles in rational arithmetic, and gives none when
// A is singular.
[[nodiscard]] std::optional<RationalMatrix> ExactInverse(const EnteredSystem& system);

}  // namespace tevlan::trace
