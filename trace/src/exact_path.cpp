// SPDX-License-Identifier: MIT

#include "exact_path.hpp"

#include <stdexcept>

#include "exact_values.hpp"

namespace tevlan::trace {

// Runs an elimination in place on rationals, without exchanging rows. The constructor loads
// `cells_`, with B as column n + 1; two visitors then generate the statements of a forward step or
// of the backward phase, and `Apply` carries each one out. Cells and factors persist between
// calls, so forward steps must run in order from 1 to n, before the backward phase.
ExactPath::ExactPath(const EnteredSystem& system) : n_(system.n) {
  for (std::size_t i = 1; i <= n_; ++i) {
    for (std::size_t k = 1; k <= n_; ++k)
      cells_[i][k] = ExactValue(system.a[i][k]);
    cells_[i][n_ + 1] = ExactValue(system.b[i]);
  }
}

template <typename Visit>
void ExactPath::ForEachInForwardStep(std::size_t j, Visit visit) {
  for (std::size_t i = j; i <= n_; ++i) {
    const VariableName::Kind factor = i == j ? VariableName::Kind::kP : VariableName::Kind::kM;
    // The factor is copied first because the column loop overwrites its source: at k = j the pivot
    // becomes 1, yet later columns still divide by the old value.
    Copy(factor, i, j);
    for (std::size_t k = 1; k <= n_ + 1; ++k) {
      if (!visit(Statement{i, k, j, factor})) return;
    }
  }
}

template <typename Visit>
void ExactPath::ForEachInBackwardPhase(Visit visit) {
  // With n = 3, j = 3 clears rows 1 and 2, j = 2 clears row 1, and j = 1 has no rows.
  for (std::size_t j = n_; j >= 1; --j) {
    for (std::size_t i = 1; i < j; ++i) {
      Copy(VariableName::Kind::kM2, i, j);
      for (std::size_t k = 1; k <= n_ + 1; ++k) {
        if (!visit(Statement{i, k, j, VariableName::Kind::kM2})) return;
      }
    }
  }
}

void ExactPath::Copy(VariableName::Kind factor, std::size_t row, std::size_t column) {
  const ExactCell& source = cells_[row][column];
  if (factor == VariableName::Kind::kP) p_ = source;
  if (factor == VariableName::Kind::kM) m_ = source;
  if (factor == VariableName::Kind::kM2) m2_ = source;
}

void ExactPath::Apply(const Statement& statement) {
  ExactCell& target = cells_[statement.row][statement.column];
  if (!target) return;
  if (statement.factor == VariableName::Kind::kP) {
    if (!p_ || sgn(*p_) == 0) {
      target.reset();
    } else {
      *target /= *p_;
    }
    return;
  }
  const ExactCell& factor = statement.factor == VariableName::Kind::kM ? m_ : m2_;
  const ExactCell& pivot_row_cell = cells_[statement.pivot_row][statement.column];
  // A zero pivot empties its whole row, so this then empties every row below it, even where M is
  // 0.
  if (!factor || !pivot_row_cell) {
    target.reset();
  } else {
    *target -= *pivot_row_cell * *factor;
  }
}

void ExactPath::ForwardStep(std::size_t j) {
  ForEachInForwardStep(j, [&](const Statement& statement) {
    Apply(statement);
    return true;
  });
}

void ExactPath::BackwardPhase() {
  ForEachInBackwardPhase([&](const Statement& statement) {
    Apply(statement);
    return true;
  });
}

void ExactPath::UpToFault(std::size_t forward_steps_done, const StoreStatement& faulted) {
  // The store's target names the cell; the row its product reads tells the backward
  // phase's passes over the same cell apart.
  const VariableName target = faulted.target;
  const std::size_t column = target.kind == VariableName::Kind::kB ? n_ + 1 : target.column;
  // With n = 3, the backward phase stores A(1, 2) at j = 3 and again at j = 2; only the pivot row
  // differs.
  const std::size_t pivot_row =
      faulted.form == StoreForm::kDifferenceOfProduct ? faulted.operands[1].name.row : target.row;
  bool found = false;
  const auto visit = [&](const Statement& statement) {
    Apply(statement);
    found = statement.row == target.row && statement.column == column &&
            statement.pivot_row == pivot_row;
    return !found;
  };
  if (forward_steps_done < n_) {
    ForEachInForwardStep(forward_steps_done + 1, visit);
  } else {
    ForEachInBackwardPhase(visit);
  }
  // By now the whole phase has been applied to the cells.
  if (!found) throw std::invalid_argument("the faulted statement is not one of its phase");
}

}  // namespace tevlan::trace
