// SPDX-License-Identifier: MIT

#include "solver_program.hpp"

#include <cstdint>

#include "runtime/run_time_error.hpp"

namespace tevlan {

namespace {

// The subscript has already been checked against the arrays' bounds, so it fits in a byte.
std::uint8_t Small(std::size_t subscript) {
  return static_cast<std::uint8_t>(subscript);
}

}  // namespace

template <bool kObserved>
SolverProgram<kObserved>::SolverProgram(const SolverCollaborators& collaborators)
    : ProgramData<kObserved>(collaborators.observer),
      console_(collaborators.console),
      input_(collaborators.input),
      run_state_(collaborators.run_state),
      key_wait_(collaborators.key_wait),
      observer_(collaborators.observer) {}

template <bool kObserved>
void SolverProgram<kObserved>::At(Statement statement) {
  run_state_.failing_point.emplace(
      FailingPoint{kProgramCodeSegment, static_cast<std::uint16_t>(statement)});
}

// The arrays end at subscript 10: a counter beyond that is "Subscript out of range", never an
// access outside them.
template <bool kObserved>
std::size_t SolverProgram<kObserved>::Subscript(const Counter& counter) {
  // A whole number within the arrays is its own subscript under either arithmetic, with no
  // rounding and no fault, and the counter kept it when it was stored; only the other values
  // need the conversion.
  const std::uint32_t kept = counter.kept_subscript();
  if (kept <= kMaxSubscript) [[likely]]
    return kept;
  const std::int16_t subscript = ToSubscript(counter.value());
  if (subscript < 0 || static_cast<std::size_t>(subscript) > kMaxSubscript) {
    RaiseError(kErrorSubscriptOutOfRange);
  }
  return static_cast<std::size_t>(subscript);
}

template <bool kObserved>
auto SolverProgram<kObserved>::A(const Counter& row, const Counter& column) -> Element {
  const std::size_t r = Subscript(row);
  const std::size_t c = Subscript(column);
  return Bind(workspace().A[r][c], {VariableName::Kind::kA, Small(r), Small(c)});
}

template <bool kObserved>
auto SolverProgram<kObserved>::B(const Counter& row) -> Element {
  const std::size_t r = Subscript(row);
  return Bind(workspace().B[r], {VariableName::Kind::kB, Small(r)});
}

template <bool kObserved>
auto SolverProgram<kObserved>::X(const Counter& row) -> Element {
  const std::size_t r = Subscript(row);
  return Bind(workspace().X[r], {VariableName::Kind::kX, Small(r)});
}

template <bool kObserved>
void SolverProgram<kObserved>::InputStart(std::string_view prompt) {
  input_.InputStart(prompt, InputDescriptor{kOneSingleDescriptor});
}

template <bool kObserved>
void SolverProgram<kObserved>::PrintText(PrintableText text, Separator separator) {
  console_.PrintLiteral(text, separator);
}

template <bool kObserved>
void SolverProgram<kObserved>::PrintSingle(single value, Separator separator) {
  console_.PrintSingle(value, separator);
}

template <bool kObserved>
void SolverProgram<kObserved>::WaitForKey() {
  if constexpr (kObserved) observer_->StepShown();
  key_wait_.Wait();
}

void ObservedDialogue(const SolverCollaborators& collaborators) {
  RunObserver& observer = *collaborators.observer;
  collaborators.input.KeepAcceptedLines();
  observer.Started();
  try {
    SolverProgram<true>(collaborators).Dialogue();
  } catch (const RunTimeError& error) {
    observer.Ended({RunEnding::Kind::kRunTimeError, error.code()});
    throw;
  } catch (const ProgramExit&) {
    if (collaborators.run_state.error_code == kBreakCode) observer.Ended({RunEnding::Kind::kBreak});
    throw;
  }
  observer.Ended({RunEnding::Kind::kNormal});
}

// Both forms of the program are made here, except for their statements, which program.cpp
// makes beside the program's own source.
template class SolverProgram<false>;
template class SolverProgram<true>;

}  // namespace tevlan
