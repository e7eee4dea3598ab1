// The exact figures of the solution record: the exact solution, and how far the computed one
// and the one partial pivoting gives are from it.
#pragma once

#include <optional>

#include <gmpxx.h>

#include "exact_solution.hpp"
#include "pivoting_replay.hpp"
#include "solution_record.hpp"

namespace tevlan::trace {

struct SolutionFigures {
  std::optional<RationalVector> exact;     // none where A is singular
  std::optional<RationalVector> residual;  // b - A X, where there is an X
  // Each ratio where it exists.
  std::optional<mpq_class> backward_error;
  std::optional<mpq_class> forward_error;
  std::optional<mpq_class> condition;
  std::optional<mpq_class> growth;
  PivotingOutcome pivoting;
  std::optional<mpq_class> pivoting_forward_error;
};

[[nodiscard]] SolutionFigures ComputeSolutionFigures(const SolutionInputs& inputs);

}  // namespace tevlan::trace
