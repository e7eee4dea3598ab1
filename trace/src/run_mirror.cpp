// SPDX-License-Identifier: MIT

#include "run_mirror.hpp"

#include <algorithm>
#include <cmath>

namespace tevlan::trace {

namespace {

// This counts the counters 1, 2, ... that pass a loop's test `I <= N`. Beyond the arrays' last
// subscript only one more matters, because the input faults there.
std::size_t RowsReached(single n) {
  const float value = n.value();
  // The negated test also turns away a NaN, for which every comparison is false.
  if (!(value >= 1.0F)) return 0;
  // This comes before the conversion, which is undefined for a float too large for the integer
  // type. Below it, 2.7 gives 2, because 3 <= 2.7 fails.
  if (value >= static_cast<float>(kMaxSubscript + 1)) return kMaxSubscript + 1;
  return static_cast<std::size_t>(std::floor(value));
}

single Magnitude(single value) {
  return single::FromBits(value.bits() & 0x7FFFFFFFU);
}

single Larger(single a, single b) {
  // Without NaN, the bits of magnitudes order as their values do.
  return b.bits() > a.bits() ? b : a;
}

}  // namespace

void RunMirror::Write(std::size_t row, std::size_t column, single value) {
  current_.cells[row][column] = value;
  current_.written[row][column] = true;
}

// N must come before the elements, since B is kept in column n + 1 of the panel. Entered values go
// into the cells without a written mark, which is kept for the run's own stores.
void RunMirror::Entered(VariableName target, single stored) {
  using Kind = VariableName::Kind;
  switch (target.kind) {
    case Kind::kN:
      n_ = RowsReached(stored);
      // n_ keeps the count beyond the arrays, by which SystemComplete rejects such a system.
      entered_.n = std::min(n_, kMaxSubscript);
      return;
    case Kind::kA:
      entered_.a[target.row][target.column] = stored;
      current_.cells[target.row][target.column] = stored;
      break;
    case Kind::kB:
      entered_.b[target.row] = stored;
      current_.cells[target.row][entered_.n + 1] = stored;
      break;
    default:
      return;
  }
  ++answers_;
}

void RunMirror::Stored(const StoreStatement& statement, single stored) {
  const VariableName target = statement.target;
  switch (target.kind) {
    case VariableName::Kind::kA:
      // A copy is ruled out first, so its third operand is not looked at.
      if (statement.form != StoreForm::kCopy &&
          statement.operands[2].name.kind != VariableName::Kind::kM2) {
        largest_forward_ = Larger(largest_forward_, Magnitude(stored));
      }
      Write(target.row, target.column, stored);
      break;
    case VariableName::Kind::kB:
      Write(target.row, entered_.n + 1, stored);
      break;
    case VariableName::Kind::kX:
      // The first copy into X shows that the backward phase is over, so [A | B] is taken once,
      // here.
      if (x_copies_ == 0) after_backward_ = TakePanel();
      x_[target.row] = stored;
      ++x_copies_;
      break;
    default:
      break;
  }
}

// The values carry over to the next panel, but the marks start afresh.
MatrixPanel RunMirror::TakePanel() {
  MatrixPanel panel = current_;
  current_.written = {};
  return panel;
}

void RunMirror::StepShown() {
  forward_panels_.push_back(TakePanel());
}

// For N = 3 there are 3 * 4 = 12 answers, nine for A and three for B.
bool RunMirror::SystemComplete() const {
  return n_ >= 1 && n_ <= kMaxSubscript && answers_ == n_ * (n_ + 1);
}

// The largest magnitude covers the entered elements of A as well as the stores noted in Stored.
SolutionInputs RunMirror::Solution() const {
  SolutionInputs inputs{
      .system = entered_, .computed = std::nullopt, .largest_forward_magnitude = largest_forward_};
  for (std::size_t i = 1; i <= n_; ++i) {
    for (std::size_t k = 1; k <= n_; ++k)
      inputs.largest_forward_magnitude =
          Larger(inputs.largest_forward_magnitude, Magnitude(entered_.a[i][k]));
  }
  if (x_copies_ == n_) inputs.computed = x_;
  return inputs;
}

void RunMirror::Faulted(const StoreStatement& statement) {
  // The panel is copied without clearing its marks, so it shows the stores since the last one.
  fault_ = FaultedStatement{current_, statement};
}

PictureInputs RunMirror::Picture() const {
  PictureInputs inputs;
  if (SystemComplete()) inputs.system = entered_;
  inputs.forward_panels = forward_panels_;
  inputs.after_backward = after_backward_;
  // Before anything is entered both counts can be 0 and equal, so the first test is needed too.
  if (SystemComplete() && x_copies_ == n_) inputs.computed = x_;
  inputs.fault = fault_;
  return inputs;
}

}  // namespace tevlan::trace
