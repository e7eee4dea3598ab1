// SPDX-License-Identifier: MIT

// The solver's static data holds every number as a single, and all of it is +0 at start.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/single.hpp"
#include "solver/counter.hpp"

namespace tevlan {

struct Workspace {
  single N;
  std::array<std::array<single, kMaxSubscript + 1>, kMaxSubscript + 1> A{};  // A(row, column)
  std::array<single, kMaxSubscript + 1> B{};
  std::array<single, kMaxSubscript + 1> X{};
  Counter I, J, K;  // The dialogue and the reduction count with these.
  Counter R, C;     // The display after each forward step counts with these.
  single P, M, M2;

  // The limit of each counting loop, copied once when the loop starts.
  struct Limits {
    single entry_rows, entry_columns;
    single forward_pivots, forward_rows, normalise_columns, eliminate_columns;
    single backward_stop, backward_rows, backward_columns;
    single solution_rows;
    single display_rows, display_columns;
    single result_rows;
  } L;
};

}  // namespace tevlan
