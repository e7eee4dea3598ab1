// SPDX-License-Identifier: MIT

// A variable or array element as a statement of the observed program names it.
//
// Reading one reads its single; a store into one is the single's store, so that
// `A(I, K) = A(I, K) - A(J, K) * M` computes and rounds exactly as over the singles
// themselves, and is then reported to the observer with the names and values the statement
// read.
#pragma once

#include <optional>

#include "runtime/run_time_error.hpp"
#include "runtime/single.hpp"
#include "runtime/working.hpp"
#include "solver/run_observer.hpp"

namespace tevlan {

class Variable {
 public:
  // The observer must not be null.
  Variable(single& value, VariableName name, RunObserver* observer)
      : value_(value), name_(name), observer_(observer) {}
  Variable(const Variable&) = default;
  Variable(Variable&&) = default;
  ~Variable() = default;

  // A copy from another variable is a statement of its own: `P = A(I, I)`. It stores the
  // source's value into this variable's single, which is right for a variable stored into
  // itself too.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment,cert-oop54-cpp): a store, not a copy
  Variable& operator=(const Variable& source) {
    ObservedStore(source);
    return *this;
  }
  Variable& operator=(Variable&& source) { return *this = source; }  // NOLINT

  template <WorkingOperation kOperation, typename Left, typename Right>
  Variable& operator=(const WorkingTerm<kOperation, Left, Right>& term) {
    ObservedStore(term);
    return *this;
  }

  operator Working() const { return value_; }  // NOLINT(google-explicit-constructor): a load
  [[nodiscard]] single& cell() const { return value_; }
  [[nodiscard]] VariableName name() const { return name_; }

 private:
  [[nodiscard]] StoredOperand Read() const { return {name_, value_}; }

  [[nodiscard]] StoreStatement Describe(const Variable& source) const {
    return {name_, StoreForm::kCopy, {source.Read()}};
  }
  [[nodiscard]] StoreStatement Describe(
      const WorkingTerm<WorkingOperation::kDivide, Variable, Variable>& quotient) const {
    return {name_, StoreForm::kQuotient, {quotient.left.Read(), quotient.right.Read()}};
  }
  [[nodiscard]] StoreStatement Describe(
      const WorkingTerm<WorkingOperation::kSubtract, Variable,
                        WorkingTerm<WorkingOperation::kMultiply, Variable, Variable>>& difference)
      const {
    return {name_,
            StoreForm::kDifferenceOfProduct,
            {difference.left.Read(), difference.right.left.Read(), difference.right.right.Read()}};
  }

  // The operation and the store run one after the other, so that the observer sees the
  // working result and learns which of the two raised a fault; the stored bits are those of
  // the plain store.
  template <typename Expression>
  void ObservedStore(const Expression& expression) {
    const StoreStatement statement = Describe(expression);
    std::optional<Working> extended;
    try {
      extended = static_cast<Working>(expression);
      value_ = *extended;
    } catch (const RunTimeError& error) {
      observer_->Faulted(statement, error.code(), extended);
      throw;
    }
    observer_->Stored(statement, *extended, value_);
  }

  single& value_;
  VariableName name_;
  RunObserver* observer_;
};

}  // namespace tevlan
