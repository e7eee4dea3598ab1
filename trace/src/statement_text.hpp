// A statement of the row reduction as the trace names it: its variables, its expression, its
// phase, its exact value and why it faulted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "solver/run_observer.hpp"

namespace tevlan::trace {

// `N`, `P`, `M`, `M2`, `A(1,2)`, `B(3)`, `X(3)`.
[[nodiscard]] std::string NameText(VariableName name);

// `A(2,2) - A(1,2) * M`, `B(1) / P`, and a copy's source alone.
[[nodiscard]] std::string ExpressionText(const StoreStatement& statement);

// "copy", "forward" (a quotient by the pivot, a difference with M) or "backward" (with M2).
[[nodiscard]] std::string_view PhaseText(const StoreStatement& statement);

// The expression's exact value on the operands it read; none for a quotient by zero.
[[nodiscard]] std::optional<mpq_class> ExactResult(const StoreStatement& statement);

// Why a statement faulted: in its store when the working result exists, else in the
// operation itself (0 / 0, or x / 0).
[[nodiscard]] std::string_view FaultCause(const StoreStatement& statement,
                                          bool working_result_exists);

}  // namespace tevlan::trace
