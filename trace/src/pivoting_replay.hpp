// SPDX-License-Identifier: MIT

// The replay does the program's row reduction again on the entered system with partial
// pivoting, in the run's own arithmetic, to show what the run would have given had it
// exchanged rows.
#pragma once

#include <optional>
#include <string_view>

#include "entered_system.hpp"
#include "runtime/error_code.hpp"

namespace tevlan::trace {

struct PivotingFault {
  ErrorCode error;  // This is the run-time error the statement raised.
  // The reason is "invalid operation" (0 / 0), "division by zero" (x / 0, x not 0) or
  // "overflow" (the store).
  std::string_view cause;
};

struct PivotingOutcome {
  std::optional<SingleVector> computed;  // X is set only when no statement faulted.
  std::optional<PivotingFault> fault;
};

// Before forward step j the rows j..n of A and B are exchanged with the first row r >= j of
// the largest |A(r, j)|; every statement is otherwise the program's, stored into singles.
[[nodiscard]] PivotingOutcome ReplayWithPartialPivoting(const EnteredSystem& system);

}  // namespace tevlan::trace
