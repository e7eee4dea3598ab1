// SPDX-License-Identifier: MIT

#include "statement_text.hpp"

#include "exact_values.hpp"

namespace tevlan::trace {

namespace {

// A statement of the row reduction is described from its form and its operands, and the form
// decides which operands are read. A copy reads operand 0, a quotient is 0 / 1 and a difference is
// 0 - 1 * 2, so the operands must be filled in that order. The text, the phase and the exact value
// all rely on it.
bool IsZero(single value) {
  // The mask drops the sign bit, so -0, with the bits 0x80000000, counts as zero just as +0 does.
  return (value.bits() & 0x7FFFFFFFU) == 0;
}

}  // namespace

std::string NameText(VariableName name) {
  using Kind = VariableName::Kind;
  switch (name.kind) {
    case Kind::kN:
      return "N";
    case Kind::kP:
      return "P";
    case Kind::kM:
      return "M";
    case Kind::kM2:
      return "M2";
    case Kind::kA:
      return "A(" + std::to_string(name.row) + "," + std::to_string(name.column) + ")";
    case Kind::kB:
      return "B(" + std::to_string(name.row) + ")";
    case Kind::kX:
      return "X(" + std::to_string(name.row) + ")";
  }
  // The switch has no default, so that a compiler can warn when a new kind is not handled; only a
  // value outside the listed kinds gets here.
  return {};
}

std::string ExpressionText(const StoreStatement& statement) {
  const auto& operands = statement.operands;
  switch (statement.form) {
    case StoreForm::kCopy:
      return NameText(operands[0].name);
    case StoreForm::kQuotient:
      return NameText(operands[0].name) + " / " + NameText(operands[1].name);
    case StoreForm::kDifferenceOfProduct:
      return NameText(operands[0].name) + " - " + NameText(operands[1].name) + " * " +
             NameText(operands[2].name);
  }
  return {};
}

std::string_view PhaseText(const StoreStatement& statement) {
  switch (statement.form) {
    case StoreForm::kCopy:
      return "copy";
    case StoreForm::kQuotient:
      return "forward";
    case StoreForm::kDifferenceOfProduct:
      // Both phases use this form, and the multiplier tells them apart: A(2,2) - A(1,2) * M is
      // forward, and the same with M2 is backward.
      return statement.operands[2].name.kind == VariableName::Kind::kM2 ? "backward" : "forward";
  }
  return {};
}

std::optional<mpq_class> ExactResult(const StoreStatement& statement) {
  const auto& operands = statement.operands;
  switch (statement.form) {
    case StoreForm::kCopy:
      return ExactValue(operands[0].value);
    case StoreForm::kQuotient:
      // The divisor is tested first because GMP traps on a rational division by zero.
      if (IsZero(operands[1].value)) return std::nullopt;
      return mpq_class(ExactValue(operands[0].value) / ExactValue(operands[1].value));
    case StoreForm::kDifferenceOfProduct:
      return mpq_class(ExactValue(operands[0].value) -
                       ExactValue(operands[1].value) * ExactValue(operands[2].value));
  }
  return std::nullopt;
}

std::string_view FaultCause(const StoreStatement& statement, bool working_result_exists) {
  // This must be asked only of a statement that faulted, as a sound one would be given a cause
  // too. When the operation gave a result, only narrowing it to a single can have failed.
  if (working_result_exists) return "overflow";
  const bool by_zero =
      statement.form == StoreForm::kQuotient && IsZero(statement.operands[1].value);
  // So 3 / 0 is a division by zero, while 0 / 0 falls through to the last case.
  if (by_zero && !IsZero(statement.operands[0].value)) return "division by zero";
  // Only 0 / 0 is left, because on singles, which are all finite, no other operation of these
  // forms can fault.
  return "invalid operation";
}

}  // namespace tevlan::trace
