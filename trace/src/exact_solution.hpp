// The exact solution of the system as entered, in rational arithmetic.
#pragma once

#include <array>
#include <optional>

#include <gmpxx.h>

#include "entered_system.hpp"

namespace tevlan::trace {

using RationalVector = std::array<mpq_class, kMaxSubscript + 1>;  // from 1, as the arrays

// x with A x = b for the entered singles, in rationals; none where A is singular.
[[nodiscard]] std::optional<RationalVector> ExactSolution(const EnteredSystem& system);

}  // namespace tevlan::trace
