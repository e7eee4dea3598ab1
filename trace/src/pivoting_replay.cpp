// SPDX-License-Identifier: MIT

#include "pivoting_replay.hpp"

#include <cstddef>
#include <exception>
#include <utility>

#include "runtime/run_time_error.hpp"
#include "runtime/single.hpp"

namespace tevlan::trace {

namespace {

// This is thrown when a statement of the replay faults, and carries why, as found from the
// statement's operands.
class StatementFault : public std::exception {
 public:
  explicit StatementFault(PivotingFault fault) noexcept : fault_(fault) {}
  [[nodiscard]] const PivotingFault& fault() const noexcept { return fault_; }
  [[nodiscard]] const char* what() const noexcept override { return "replayed statement faulted"; }

 private:
  PivotingFault fault_;
};

// The bits without the sign rise with the magnitude, so they compare as the magnitudes do;
// a stored value is never a NaN, which would not keep that order.
[[nodiscard]] std::uint32_t Magnitude(single value) {
  return value.bits() & 0x7FFFFFFFU;
}

[[nodiscard]] bool IsZero(single value) {
  return Magnitude(value) == 0;
}

// This stores target = target / divisor, as the program's normalising statements do.
void StoreQuotient(single& target, single divisor) {
  const single dividend = target;
  try {
    target = dividend / divisor;
  } catch (const RunTimeError& error) {
    std::string_view cause = "overflow";
    if (IsZero(divisor)) cause = IsZero(dividend) ? "invalid operation" : "division by zero";
    throw StatementFault({error.code(), cause});
  }
}

// This stores target = target - row_value * multiplier, as the program's eliminating
// statements do.
void StoreDifference(single& target, single row_value, single multiplier) {
  const single minuend = target;
  try {
    target = minuend - row_value * multiplier;
  } catch (const RunTimeError& error) {
    throw StatementFault({error.code(), "overflow"});
  }
}

class PivotedReduction {
 public:
  explicit PivotedReduction(const EnteredSystem& system)
      : n_(system.n), a_(system.a), b_(system.b) {}

  SingleVector Solve() {
    for (std::size_t j = 1; j <= n_; ++j) {
      ExchangeRows(j, LargestPivotRow(j));
      for (std::size_t i = j; i <= n_; ++i) {
        if (i == j) {
          Normalise(i);
        } else {
          Eliminate(i, j);
        }
      }
    }
    for (std::size_t j = n_; j >= 1; --j) {
      for (std::size_t i = 1; i + 1 <= j; ++i)
        Eliminate(i, j);
    }
    SingleVector x{};
    for (std::size_t i = 1; i <= n_; ++i)
      x[i] = b_[i];
    return x;
  }

 private:
  [[nodiscard]] std::size_t LargestPivotRow(std::size_t j) const {
    std::size_t largest = j;
    for (std::size_t r = j + 1; r <= n_; ++r) {
      if (Magnitude(a_[r][j]) > Magnitude(a_[largest][j])) largest = r;
    }
    return largest;
  }

  void ExchangeRows(std::size_t r, std::size_t j) {
    std::swap(a_[r], a_[j]);
    std::swap(b_[r], b_[j]);
  }

  // Row i is divided by its diagonal element, every column of it, as the program does.
  void Normalise(std::size_t i) {
    const single pivot = a_[i][i];
    for (std::size_t k = 1; k <= n_; ++k)
      StoreQuotient(a_[i][k], pivot);
    StoreQuotient(b_[i], pivot);
  }

  // Row i loses row j times row i's element in column j, in every column.
  void Eliminate(std::size_t i, std::size_t j) {
    const single multiplier = a_[i][j];
    for (std::size_t k = 1; k <= n_; ++k)
      StoreDifference(a_[i][k], a_[j][k], multiplier);
    StoreDifference(b_[i], b_[j], multiplier);
  }

  std::size_t n_;
  SingleMatrix a_;
  SingleVector b_;
};

}  // namespace

PivotingOutcome ReplayWithPartialPivoting(const EnteredSystem& system) {
  PivotedReduction reduction(system);
  try {
    return {reduction.Solve(), std::nullopt};
  } catch (const StatementFault& fault) {
    return {std::nullopt, fault.fault()};
  }
}

}  // namespace tevlan::trace
