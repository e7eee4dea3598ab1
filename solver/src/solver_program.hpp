// The solver as one procedure over the workspace, written statement by statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "platform/platform.hpp"
#include "runtime/run_state.hpp"
#include "solver/solver.hpp"
#include "solver/workspace.hpp"
#include "variable.hpp"

namespace tevlan {

// The steps of the counting loops, stored singles.
inline constexpr single kOne = single::FromFloat(1.0F);
inline constexpr single kMinusOne = single::FromFloat(-1.0F);

// The line of the call that names a statement of the program. Built on __builtin_LINE, as
// std::source_location is missing when clang 14 uses the GNU standard library.
struct SourceLine {
  static constexpr SourceLine current(std::uint_least32_t line = __builtin_LINE()) {
    return SourceLine{line};
  }
  [[nodiscard]] constexpr std::uint_least32_t line() const { return line_; }
  std::uint_least32_t line_;
};

// The program's statements name the workspace's fields as they stand (`N`, `I`, `L.entry_rows`),
// so the program is built on its workspace; the arrays are reached through `A`, `B` and `X`
// below, which convert the subscripts, and the values the row reduction stores into (`P`, `M`,
// `M2`) through the variables of the same names, so that an observer hears of every store.
class SolverProgram : private Workspace {
 public:
  explicit SolverProgram(const SolverCollaborators& collaborators);
  void Dialogue();

 private:
  using Here = SourceLine;

  void RowReduction();
  void ShowAugmentedMatrix(single& row, single& column);

  // Array elements by counter: the counter is converted to a subscript, and the statement is
  // noted as the failing point for any error it raises.
  Variable A(single row, single column, Here here = Here::current());
  Variable B(single row, Here here = Here::current());
  Variable X(single row, Here here = Here::current());
  // The input statement's first step; the variable is addressed only when the answer is
  // stored, as the statement's own steps come one after the other.
  void InputStart(std::string_view prompt, Here here = Here::current());
  // The input statement's store; N is named by its place, as its loops read it as a single.
  void InputStore(Variable target);
  void InputStore(single& n);
  void PrintText(std::string_view text, Separator separator);
  void PrintSingle(single value, Separator separator);
  void PrintSingle(const Variable& variable, Separator separator) {
    PrintSingle(variable.cell(), separator);
  }
  void WaitForKey();

  void NoteStatement(Here here);
  std::size_t Subscript(single counter);

  Console& console_;
  PromptedInput& input_;
  RunState& run_state_;
  Platform& platform_;
  RunObserver* observer_;

  Variable P{Workspace::P, {VariableName::Kind::kP}, observer_};
  Variable M{Workspace::M, {VariableName::Kind::kM}, observer_};
  Variable M2{Workspace::M2, {VariableName::Kind::kM2}, observer_};
};

}  // namespace tevlan
