// The solver as one procedure over the workspace, written statement by statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "solver/workspace.hpp"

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

class SolverProgram {
 public:
  SolverProgram(Workspace& workspace, Console& console, PromptedInput& input);
  void Dialogue();

 private:
  using Here = SourceLine;

  void RowReduction();
  void ShowAugmentedMatrix(single& row, single& column);

  // Array elements by counter: the counter is converted to a subscript, and the statement is
  // noted as the failing point for any error it raises.
  single& A(single row, single column, Here here = Here::current());
  single& B(single row, Here here = Here::current());
  single& X(single row, Here here = Here::current());
  // The input statement's first step; the variable is addressed only when the answer is
  // stored, as the statement's own steps come one after the other.
  void InputStart(std::string_view prompt, Here here = Here::current());
  void PrintText(std::string_view text, Separator separator);
  void PrintSingle(single value, Separator separator);
  void WaitForKey();

  void NoteStatement(Here here);
  std::size_t Subscript(single counter);

  Workspace& workspace_;
  Console& console_;
  PromptedInput& input_;
  single& N;
  single& I;
  single& J;
  single& K;
  single& R;
  single& C;
  single& P;
  single& M;
  single& M2;
  Workspace::Limits& L;
};

}  // namespace tevlan
