#include "solver_program.hpp"

#include <array>
#include <cstdint>

#include "runtime/run_time_error.hpp"

namespace tevlan {

namespace {

// The loops' counters run over the whole numbers from 1 to the last subscript. The bits of
// those singles differ in the five bits from bit 20 up, so those five bits give each of them a
// place of its own in this table: a counter is one of them when its bits are those at its
// place. Every other place holds 0, the bits of zero, whose own place is taken by a whole
// number: so zero, too, takes the long way.
constexpr unsigned kWholeSubscriptShift = 20;
constexpr std::uint32_t kWholeSubscriptPlaces = 32;

constexpr std::uint32_t PlaceOf(std::uint32_t bits) {
  return (bits >> kWholeSubscriptShift) % kWholeSubscriptPlaces;
}

constexpr std::uint32_t WholeBits(std::size_t n) {
  return single::FromFloat(static_cast<float>(n)).bits();
}

constexpr bool EveryWholeSubscriptHasAPlaceOfItsOwn() {
  bool zeros_place_taken = false;
  for (std::size_t n = 1; n <= kMaxSubscript; ++n) {
    if (PlaceOf(WholeBits(n)) == PlaceOf(0)) zeros_place_taken = true;
    for (std::size_t m = 1; m < n; ++m) {
      if (PlaceOf(WholeBits(m)) == PlaceOf(WholeBits(n))) return false;
    }
  }
  return zeros_place_taken;
}
static_assert(EveryWholeSubscriptHasAPlaceOfItsOwn());

constexpr std::array<std::uint32_t, kWholeSubscriptPlaces> kWholeSubscriptBits = [] {
  std::array<std::uint32_t, kWholeSubscriptPlaces> table{};
  for (std::size_t n = 1; n <= kMaxSubscript; ++n)
    table[PlaceOf(WholeBits(n))] = WholeBits(n);
  return table;
}();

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
std::size_t SolverProgram<kObserved>::Subscript(single counter) {
  // A whole number within the arrays is its own subscript under either arithmetic, with no
  // rounding and no fault; only the other values need the conversion.
  const std::uint32_t bits = counter.bits();
  if (kWholeSubscriptBits[PlaceOf(bits)] == bits) {
    return static_cast<std::size_t>(static_cast<std::int64_t>(counter.value()));
  }
  const std::int16_t subscript = ToSubscript(counter.value());
  if (subscript < 0 || static_cast<std::size_t>(subscript) > kMaxSubscript) {
    RaiseError(kErrorSubscriptOutOfRange);
  }
  return static_cast<std::size_t>(subscript);
}

template <bool kObserved>
auto SolverProgram<kObserved>::A(single row, single column) -> Element {
  const std::size_t r = Subscript(row);
  const std::size_t c = Subscript(column);
  return Bind(workspace().A[r][c], {VariableName::Kind::kA, Small(r), Small(c)});
}

template <bool kObserved>
auto SolverProgram<kObserved>::B(single row) -> Element {
  const std::size_t r = Subscript(row);
  return Bind(workspace().B[r], {VariableName::Kind::kB, Small(r)});
}

template <bool kObserved>
auto SolverProgram<kObserved>::X(single row) -> Element {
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
