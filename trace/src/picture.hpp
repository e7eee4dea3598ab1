// The picture of a run: an SVG document of [A | B] after every forward step and after the
// backward phase, each cell coloured by the bits it lost against the same statements computed
// exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entered_system.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::trace {

// A statement of the row reduction that faulted, and [A | B] as it stood then (`written` the
// cells stored since the panel before).
struct FaultedStatement {
  MatrixPanel panel;
  StoreStatement statement;
};

struct PictureInputs {
  // The rows and columns the input loops reached; n = 0 where the run ended before the whole
  // system was read.
  EnteredSystem system;
  std::vector<MatrixPanel> forward_panels;    // one per forward step the run showed
  std::optional<MatrixPanel> after_backward;  // where the run reached the copy into X
  std::optional<SingleVector> computed;       // X as the run copied it
  // Where the run ended before its normal end, in words for the picture ("Overflow in
  // A(1,1) / P"); none after the normal end.
  std::optional<std::string> ended_early;
  // Where a statement of the row reduction faulted: [A | B] when it did, drawn after the
  // panels before it, with the exact path up to that statement.
  std::optional<FaultedStatement> fault;
};

// The whole document.
[[nodiscard]] std::string PictureDocument(const PictureInputs& inputs);

}  // namespace tevlan::trace
