// SPDX-License-Identifier: MIT

// This is an independent reference for the solution record. The exact solution comes by Cramer's
// rule and the inverse by cofactors, both from determinants over the integers expanded by minors,
// and the row reduction of singles runs in MPFR with one rounding to 64 bits per operation and one
// to 24 bits per store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

namespace tevlan::reference {

struct System {
  std::vector<std::vector<float>> a;  // The indices count from 0.
  std::vector<float> b;
  [[nodiscard]] std::size_t n() const { return b.size(); }
};

struct ReductionFault {
  std::uint16_t error = 0;
  std::string cause;
};

struct Reduction {
  std::optional<std::vector<float>> x;  // It is set where no statement faulted.
  std::optional<ReductionFault> fault;
  // It is taken among the entered A and the forward phase's stores.
  float largest_forward_magnitude = 0;
};

// The program's elimination, with or without the partial pivoting of the record.
[[nodiscard]] Reduction Reduce(const System& system, bool partial_pivoting);

// x, or none where A is singular.
[[nodiscard]] std::optional<std::vector<mpq_class>> CramerSolution(const System& system);
// A^-1, or none where A is singular.
[[nodiscard]] std::optional<std::vector<std::vector<mpq_class>>> CofactorInverse(
    const System& system);

// The single and the double nearest to a rational, above the subnormals of the formats; an
// infinity beyond the singles.
[[nodiscard]] float NearestFloat(const mpq_class& value);
[[nodiscard]] double NearestDoubleOf(const mpq_class& value);

}  // namespace tevlan::reference
