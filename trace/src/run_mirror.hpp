// SPDX-License-Identifier: MIT

// The mirror keeps what the run has stored, as the observer hears of it: the system as it is
// entered, [A | B] as the row reduction changes it, the panels of the picture and the solution
// the run copied.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "entered_system.hpp"
#include "picture.hpp"
#include "solution_record.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::trace {

class RunMirror {
 public:
  void Entered(VariableName target, single stored);
  void Stored(const StoreStatement& statement, single stored);
  // When a statement of the row reduction faults, the picture needs the matrix as it stands.
  void Faulted(const StoreStatement& statement);
  // When the matrix is shown after a forward step, a panel of it is kept as it stands.
  void StepShown();

  // SystemComplete says whether every answer after N was given, for at least one row.
  [[nodiscard]] bool SystemComplete() const;
  // Solution may be asked for only when the system is complete.
  [[nodiscard]] SolutionInputs Solution() const;
  [[nodiscard]] PictureInputs Picture() const;

 private:
  [[nodiscard]] MatrixPanel TakePanel();
  void Write(std::size_t row, std::size_t column, single value);

  // The input loops reach this many rows; above kMaxSubscript the input itself faults.
  std::size_t n_ = 0;
  std::size_t answers_ = 0;  // This counts the answers after N.
  EnteredSystem entered_;
  MatrixPanel current_;  // It marks the cells written since the last panel.
  std::vector<MatrixPanel> forward_panels_;
  std::optional<MatrixPanel> after_backward_;
  std::optional<FaultedStatement> fault_;
  SingleVector x_{};
  std::size_t x_copies_ = 0;
  single largest_forward_;  // It is the largest magnitude among the forward stores into A.
};

}  // namespace tevlan::trace
