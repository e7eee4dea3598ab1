// SPDX-License-Identifier: MIT

// The trace names a statement of the row reduction by its variables, its expression, its
// phase, its exact value and why it faulted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "solver/run_observer.hpp"

namespace tevlan::trace {

// A variable is named as `N`, `P`, `M`, `M2`, `A(1,2)`, `B(3)` or `X(3)`.
[[nodiscard]] std::string NameText(VariableName name);

// An expression reads as `A(2,2) - A(1,2) * M` or `B(1) / P`, and a copy shows its source alone.
[[nodiscard]] std::string ExpressionText(const StoreStatement& statement);

// The phase is "copy", "forward" (a quotient by the pivot, a difference with M) or "backward"
// (with M2).
[[nodiscard]] std::string_view PhaseText(const StoreStatement& statement);

// The exact value is computed on the operands the statement read; a quotient by zero has none.
[[nodiscard]] std::optional<mpq_class> ExactResult(const StoreStatement& statement);

// A statement faulted in its store when the working result exists, and otherwise in the
// operation itself (0 / 0, or x / 0).
[[nodiscard]] std::string_view FaultCause(const StoreStatement& statement,
                                          bool working_result_exists);

}  // namespace tevlan::trace
