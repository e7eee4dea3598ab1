// SPDX-License-Identifier: MIT

// The exact path does the row reduction's own statements again in exact rational arithmetic
// on the entered system, to find what every cell of [A | B] would hold at each point of the
// run had no store rounded. A statement that divides by zero gives no value, and so does every
// statement that reads one.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <gmpxx.h>

#include "entered_system.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::trace {

using ExactCell = std::optional<mpq_class>;

class ExactPath {
 public:
  explicit ExactPath(const EnteredSystem& system);

  // This does forward step `j` (counted from 1) whole.
  void ForwardStep(std::size_t j);
  // This does the backward phase whole.
  void BackwardPhase();
  // This does the statements of the phase after `forward_steps_done` whole forward steps up to
  // `faulted`, that one included. It throws std::invalid_argument when that phase has no such
  // statement.
  void UpToFault(std::size_t forward_steps_done, const StoreStatement& faulted);

  // Column n + 1 of A(row, column) is B(row).
  [[nodiscard]] const ExactCell& Cell(std::size_t row, std::size_t column) const {
    return cells_[row][column];
  }
  [[nodiscard]] std::size_t n() const { return n_; }

 private:
  // A store into [A | B] is a quotient by P, or a difference with M (forward) or M2 (backward)
  // whose product reads the pivot row.
  struct Statement {
    std::size_t row;
    std::size_t column;
    std::size_t pivot_row;
    VariableName::Kind factor;  // The factor is kP, kM or kM2.
  };
  // This visits every statement of a phase in the program's order, the copies into P, M and M2
  // included, until `visit` returns false.
  template <typename Visit>
  void ForEachInForwardStep(std::size_t j, Visit visit);
  template <typename Visit>
  void ForEachInBackwardPhase(Visit visit);
  void Copy(VariableName::Kind factor, std::size_t row, std::size_t column);
  void Apply(const Statement& statement);

  std::size_t n_;
  std::array<std::array<ExactCell, kMaxSubscript + 2>, kMaxSubscript + 1> cells_;
  ExactCell p_;
  ExactCell m_;
  ExactCell m2_;
};

}  // namespace tevlan::trace
