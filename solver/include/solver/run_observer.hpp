// SPDX-License-Identifier: MIT

// What an observer of a run is told: every answer the input statement stores, every value the
// row reduction stores with the names and values its statement read, every fault of such a
// statement, every key wait after a forward step, and how the run ended. Without an observer
// the program makes none of these calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/error_code.hpp"
#include "runtime/single.hpp"
#include "runtime/working.hpp"

namespace tevlan {

// A variable of the program as its statements name it: N, P, M or M2, or an element of A, B
// or X with its subscripts as converted (the column only for A).
struct VariableName {
  enum class Kind : std::uint8_t { kN, kP, kM, kM2, kA, kB, kX };
  Kind kind = Kind::kN;
  std::uint8_t row = 0;
  std::uint8_t column = 0;

  friend constexpr bool operator==(VariableName, VariableName) = default;
};

// The three shapes of the row reduction's statements.
enum class StoreForm : std::uint8_t {
  kCopy,                 // target = source
  kQuotient,             // target = dividend / divisor
  kDifferenceOfProduct,  // target = minuend - multiplicand * multiplier
};

// How many operands a statement of each form reads.
[[nodiscard]] constexpr std::size_t OperandCount(StoreForm form) {
  return form == StoreForm::kCopy ? 1 : form == StoreForm::kQuotient ? 2 : 3;
}

struct StoredOperand {
  VariableName name;
  single value;  // The value is as it stood when the statement read it.
};

struct StoreStatement {
  VariableName target;
  StoreForm form = StoreForm::kCopy;
  // Only the first OperandCount(form) are used, in reading order.
  std::array<StoredOperand, 3> operands{};
};

struct RunEnding {
  enum class Kind : std::uint8_t { kNormal, kRunTimeError, kBreak };
  Kind kind = Kind::kNormal;
  // The error is set only for the ending by a run-time error.
  std::optional<ErrorCode> error = std::nullopt;
};

class RunObserver {
 public:
  RunObserver() = default;
  RunObserver(const RunObserver&) = delete;
  RunObserver& operator=(const RunObserver&) = delete;
  RunObserver(RunObserver&&) = delete;
  RunObserver& operator=(RunObserver&&) = delete;
  virtual ~RunObserver() = default;

  // Started is called once the arithmetic is chosen and before anything is read.
  virtual void Started() = 0;
  // Entered is called after an answer is stored; `text` is the accepted line as typed.
  virtual void Entered(VariableName target, std::string_view text, single stored) = 0;
  // Stored is called after a statement of the row reduction has stored `stored`, which is the
  // rounding of `extended`.
  virtual void Stored(const StoreStatement& statement, Working extended, single stored) = 0;
  // Faulted is called when a statement of the row reduction raises run-time error `error`.
  // An operation that fails has no working result; a store that fails passes the working
  // result that did not fit.
  virtual void Faulted(const StoreStatement& statement, ErrorCode error,
                       std::optional<Working> extended) = 0;
  // StepShown is called once the matrix after a forward step is shown and before the key wait
  // waits.
  virtual void StepShown() = 0;
  // Ended is called when the program's procedure is over; after an error it comes before the
  // report.
  virtual void Ended(RunEnding ending) = 0;
};

}  // namespace tevlan
