// The trace's solution record: the exact solution of the system as entered beside the one the
// run computed, and what a user needs to judge the computed one.
#pragma once

#include <optional>
#include <string>

#include "entered_system.hpp"
#include "runtime/single.hpp"

namespace tevlan::trace {

struct SolutionInputs {
  EnteredSystem system;  // complete, n >= 1
  // X as the run copied it; none where the run ended before the copy.
  std::optional<SingleVector> computed;
  // The largest magnitude among the entered A and every value the forward phase stored into A.
  single largest_forward_magnitude;
};

// The record as one JSON object, without the line end.
[[nodiscard]] std::string SolutionRecord(const SolutionInputs& inputs);

}  // namespace tevlan::trace
