// SPDX-License-Identifier: MIT

// The solution record's exact figures are the exact solution, and how far from it the computed
// one and the one partial pivoting gives are.
#pragma once

#include <optional>

#include <gmpxx.h>

#include "exact_solution.hpp"
#include "pivoting_replay.hpp"
#include "solution_record.hpp"

namespace tevlan::trace {

struct SolutionFigures {
  std::optional<RationalVector> exact;     // It is none when A is singular.
  std::optional<RationalVector> residual;  // This is b - A X, when there is an X.
  // Each ratio is set only where it exists.
  std::optional<mpq_class> backward_error;
  std::optional<mpq_class> forward_error;
  std::optional<mpq_class> condition;
  std::optional<mpq_class> growth;
  PivotingOutcome pivoting;
  std::optional<mpq_class> pivoting_forward_error;
};

[[nodiscard]] SolutionFigures ComputeSolutionFigures(const SolutionInputs& inputs);

}  // namespace tevlan::trace
