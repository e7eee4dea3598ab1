// SPDX-License-Identifier: MIT

// The solver as one procedure over the workspace, written statement by statement.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/console_output.hpp"
#include "console/key_wait.hpp"
#include "console/prompted_input.hpp"
#include "runtime/run_state.hpp"
#include "solver/solver.hpp"
#include "solver/workspace.hpp"
#include "statement_addresses.hpp"
#include "variable.hpp"

namespace tevlan {

// The counting loops step by these; they are singles because the counters they add to are,
// and steps, which a counter adds without overflow.
inline constexpr Step kOne = Step::FromFloat(1.0F);
inline constexpr Step kMinusOne = Step::FromFloat(-1.0F);

// The program's data: the workspace, and in the observed program the variables that report
// their stores, which stand in for the workspace's P, M and M2.
template <bool kObserved>
struct ProgramData : Workspace {
  explicit ProgramData(RunObserver* /*observer*/) {}
};

template <>
struct ProgramData<true> : Workspace {
  explicit ProgramData(RunObserver* observer)
      : P(Workspace::P, {VariableName::Kind::kP}, observer),
        M(Workspace::M, {VariableName::Kind::kM}, observer),
        M2(Workspace::M2, {VariableName::Kind::kM2}, observer) {}
  Variable P, M, M2;
};

// The program's statements name its data as they stand (`N`, `I`, `L.entry_rows`, `P`), so the
// program is built on it; the arrays are reached through `A`, `B` and `X` below, which
// convert the subscripts.
//
// The same statements make two programs: the plain one, over the singles themselves, and the
// observed one, where every element and variable a statement stores into is a `Variable` that
// reports the store to the run's observer. So a run without an observer computes exactly as
// before, and at no cost.
template <bool kObserved>
class SolverProgram : private ProgramData<kObserved> {
 public:
  explicit SolverProgram(const SolverCollaborators& collaborators);
  void Dialogue();

 private:
  using Data = ProgramData<kObserved>;
  using Data::N, Data::I, Data::J, Data::K, Data::R, Data::C, Data::L;
  using Data::P, Data::M, Data::M2;
  using enum Statement;
  using Element = std::conditional_t<kObserved, Variable, single&>;

  void RowReduction();
  void ShowAugmentedMatrix(Counter& row, Counter& column);

  // At records the statement that runs from here on, so that any error it raises names it.
  void At(Statement statement);
  // These reach an array element by counter, and convert each counter to a subscript first.
  Element A(const Counter& row, const Counter& column);
  Element B(const Counter& row);
  Element X(const Counter& row);
  // InputStart is the input statement's first step. The variable is not addressed until the
  // answer is stored, because the statement's own steps come one after the other.
  void InputStart(std::string_view prompt);
  // InputStore is the input statement's store. The observed program names N by its place in
  // the workspace, because the loops read N as a plain single.
  void InputStore(Element target) {
    if constexpr (kObserved) {
      input_.InputStore(target.cell());
      observer_->Entered(target.name(), input_.AcceptedLine(), target.cell());
    } else {
      input_.InputStore(target);
    }
  }
  // This overload is a template because a second InputStore(single&) in the plain program
  // would share its name in the object code with the first under compilers that leave
  // constraints out of it.
  template <std::same_as<single> Scalar>
  requires kObserved void InputStore(Scalar& n) { InputStore(Bind(n, {VariableName::Kind::kN})); }
  void PrintText(PrintableText text, Separator separator);
  void PrintSingle(single value, Separator separator);
  void PrintSingle(const Variable& variable, Separator separator) requires kObserved {
    PrintSingle(variable.cell(), separator);
  }
  void WaitForKey();

  std::size_t Subscript(const Counter& counter);
  Workspace& workspace() { return *this; }
  Element Bind(single& value, VariableName name) {
    if constexpr (kObserved) {
      return {value, name, observer_};
    } else {
      return value;
    }
  }

  Console& console_;
  PromptedInput& input_;
  RunState& run_state_;
  KeyWait& key_wait_;
  RunObserver* observer_;
};

}  // namespace tevlan
