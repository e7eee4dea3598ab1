#include "solver_program.hpp"

#include "console/key_wait.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {

namespace {

// Every failing point lies in the one segment of the program's code; the offset is the line
// of the failing statement in the program's source (program.cpp), so that each statement has
// an address of its own that stays the same from build to build of the same source.
constexpr std::uint16_t kProgramCodeSegment = 0x1000;

constexpr std::uint32_t kLastSubscriptBits =
    single::FromFloat(static_cast<float>(kMaxSubscript)).bits();

// A subscript already checked against the arrays' bounds.
std::uint8_t Small(std::size_t subscript) {
  return static_cast<std::uint8_t>(subscript);
}

FailingPoint FailingPointAt(SourceLine here) {
  return {kProgramCodeSegment, static_cast<std::uint16_t>(here.line())};
}

}  // namespace

SolverProgram::SolverProgram(const SolverCollaborators& collaborators)
    : console_(collaborators.console),
      input_(collaborators.input),
      run_state_(collaborators.run_state),
      platform_(collaborators.platform),
      observer_(collaborators.observer) {}

void SolverProgram::NoteStatement(Here here) {
  // Every element access notes its statement: emplace is two plain stores, where assigning
  // would first test whether a point is held.
  run_state_.failing_point.emplace(FailingPointAt(here));
}

// The arrays end at subscript 10: a counter beyond that is "Subscript out of range", never an
// access outside them.
std::size_t SolverProgram::Subscript(single counter) {
  // A whole number within the arrays is its own subscript under either arithmetic, with no
  // rounding and no fault; only the other values need the conversion. The bits of the
  // non-negative singles rise with their values, so one integer comparison keeps the
  // negative ones, NaN and everything above the last subscript off the fast path.
  const float value = counter.value();
  if (counter.bits() <= kLastSubscriptBits) {
    const auto whole = static_cast<int>(value);
    if (static_cast<float>(whole) == value) return static_cast<std::size_t>(whole);
  }
  const std::int16_t subscript = ToSubscript(value);
  if (subscript < 0 || static_cast<std::size_t>(subscript) > kMaxSubscript) {
    Runtime::RaiseError(kErrorSubscriptOutOfRange);
  }
  return static_cast<std::size_t>(subscript);
}

Variable SolverProgram::A(single row, single column, Here here) {
  NoteStatement(here);
  const std::size_t r = Subscript(row);
  const std::size_t c = Subscript(column);
  return {Workspace::A[r][c], {VariableName::Kind::kA, Small(r), Small(c)}, observer_};
}

Variable SolverProgram::B(single row, Here here) {
  NoteStatement(here);
  const std::size_t r = Subscript(row);
  return {Workspace::B[r], {VariableName::Kind::kB, Small(r)}, observer_};
}

Variable SolverProgram::X(single row, Here here) {
  NoteStatement(here);
  const std::size_t r = Subscript(row);
  return {Workspace::X[r], {VariableName::Kind::kX, Small(r)}, observer_};
}

void SolverProgram::InputStart(std::string_view prompt, Here here) {
  NoteStatement(here);
  input_.InputStart(prompt, InputDescriptor{kOneSingleDescriptor});
}

void SolverProgram::InputStore(Variable target) {
  input_.InputStore(target.cell());
  if (observer_ != nullptr) [[unlikely]]
    observer_->Entered(target.name(), input_.AcceptedLine(), target.cell());
}

void SolverProgram::InputStore(single& n) {
  InputStore(Variable(n, {VariableName::Kind::kN}, observer_));
}

void SolverProgram::PrintText(std::string_view text, Separator separator) {
  console_.PrintText(text, separator);
}

void SolverProgram::PrintSingle(single value, Separator separator) {
  console_.PrintSingle(value, separator);
}

void SolverProgram::WaitForKey() {
  if (observer_ != nullptr) [[unlikely]]
    observer_->StepShown();
  KeyWait(platform_);
}

}  // namespace tevlan
