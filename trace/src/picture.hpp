// SPDX-License-Identifier: MIT

// The picture of a run is an SVG document of [A | B] after every forward step and after the
// backward phase. Each cell is coloured by the bits it lost against the same statements
// computed exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entered_system.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::trace {

// This records a statement of the row reduction that faulted, and [A | B] as it stood then;
// `written` holds the cells stored since the panel before.
struct FaultedStatement {
  MatrixPanel panel;
  StoreStatement statement;
};

struct PictureInputs {
  // The system holds the rows and columns the input loops reached; n is 0 when the run ended
  // before the whole system was read.
  EnteredSystem system;
  std::vector<MatrixPanel> forward_panels;    // There is one per forward step the run showed.
  std::optional<MatrixPanel> after_backward;  // It is set when the run reached the copy into X.
  std::optional<SingleVector> computed;       // This is X as the run copied it.
  // An early end is put in words for the picture ("Overflow in A(1,1) / P"); it is none after
  // the normal end.
  std::optional<std::string> ended_early;
  // When a statement of the row reduction faulted, [A | B] as it stood then is drawn after the
  // panels before it, with the exact path up to that statement.
  std::optional<FaultedStatement> fault;
};

// PictureDocument gives the whole document.
[[nodiscard]] std::string PictureDocument(const PictureInputs& inputs);

}  // namespace tevlan::trace
