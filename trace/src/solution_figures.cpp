// SPDX-License-Identifier: MIT

#include "solution_figures.hpp"

#include "exact_inverse.hpp"
#include "exact_values.hpp"
#include "rational_algebra.hpp"

namespace tevlan::trace {

namespace {

// The relative error ||X - x|| / ||x|| exists only when both vectors do and x is not 0.
std::optional<mpq_class> ForwardError(const std::optional<SingleVector>& computed,
                                      const std::optional<RationalVector>& exact, std::size_t n) {
  if (!computed || !exact) return std::nullopt;
  const mpq_class exact_norm = MaximumNorm(*exact, n);
  if (sgn(exact_norm) == 0) return std::nullopt;
  // The singles are turned into rationals first, so the subtraction rounds nothing. With X = (1,
  // 2.5) and exact (1, 2), the difference is (0, 0.5) and the error 0.5 / 2 = 1/4.
  RationalVector difference = ExactVector(*computed, n);
  for (std::size_t i = 1; i <= n; ++i)
    difference[i] -= (*exact)[i];
  // A GMP quotient is an expression that refers to its operands, so it is evaluated into a value
  // before they go out of scope.
  return mpq_class(MaximumNorm(difference, n) / exact_norm);
}

}  // namespace

SolutionFigures ComputeSolutionFigures(const SolutionInputs& inputs) {
  const EnteredSystem& system = inputs.system;
  const std::size_t n = system.n;
  const RationalMatrix a = ExactMatrix(system.a, n);
  const RationalVector b = ExactVector(system.b, n);
  const mpq_class a_norm = MaximumNorm(a, n);

  SolutionFigures figures;
  figures.exact = ExactSolution(system);
  if (inputs.computed) {
    const RationalVector x = ExactVector(*inputs.computed, n);
    figures.residual = Residual(b, a, x, n);
    // The residual is measured against ||A|| ||X|| + ||B||. This is 0 only when B is 0 and A or X
    // is 0 too, and the error then stays unset.
    const mpq_class denominator = a_norm * MaximumNorm(x, n) + MaximumNorm(b, n);
    if (sgn(denominator) != 0)
      figures.backward_error = MaximumNorm(*figures.residual, n) / denominator;
  }
  figures.forward_error = ForwardError(inputs.computed, figures.exact, n);
  if (const std::optional<RationalMatrix> inverse = ExactInverse(system))
    figures.condition = a_norm * MaximumNorm(*inverse, n);

  // Growth compares single entries, not norms: with 4 the largest entered and 10 the largest in
  // the forward phase, it is 10 / 4 = 5/2. An A of zeros leaves it unset.
  mpq_class entered_largest = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t k = 1; k <= n; ++k) {
      const mpq_class magnitude = abs(a[i][k]);
      if (magnitude > entered_largest) entered_largest = magnitude;
    }
  }
  if (sgn(entered_largest) != 0)
    figures.growth = abs(ExactValue(inputs.largest_forward_magnitude)) / entered_largest;

  figures.pivoting = ReplayWithPartialPivoting(system);
  // The replay is measured against the same exact solution as the run, so the two forward errors
  // can be compared directly.
  figures.pivoting_forward_error = ForwardError(figures.pivoting.computed, figures.exact, n);
  return figures;
}

}  // namespace tevlan::trace
