// SPDX-License-Identifier: MIT

// The trace's solution record sets the exact solution of the system as entered beside the one
// the run computed, and gives what a user needs to judge the computed one.
#pragma once

#include <optional>
#include <string>

#include "entered_system.hpp"
#include "runtime/single.hpp"

namespace tevlan::trace {

struct SolutionInputs {
  EnteredSystem system;  // The system is complete, with n >= 1.
  // This is X as the run copied it, and none when the run ended before the copy.
  std::optional<SingleVector> computed;
  // This is the largest magnitude among the entered A and every value the forward phase stored
  // into A.
  single largest_forward_magnitude;
};

// The record is written as one JSON object, without the line end.
[[nodiscard]] std::string SolutionRecord(const SolutionInputs& inputs);

}  // namespace tevlan::trace
