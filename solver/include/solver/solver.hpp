// SPDX-License-Identifier: MIT

// The program's own procedure: the dialogue that reads a linear system, reduces it and
// prints the solution.
#pragma once

#include "console/console_output.hpp"
#include "console/key_wait.hpp"
#include "console/prompted_input.hpp"
#include "runtime/run_state.hpp"
#include "solver/run_observer.hpp"

namespace tevlan {

// What the program works with besides its own workspace: the console's output and input
// statement, the run's record of the failing statement, the key wait, and the observer of its
// stores, if any.
struct SolverCollaborators {
  Console& console;
  PromptedInput& input;
  RunState& run_state;
  KeyWait& key_wait;
  RunObserver* observer = nullptr;
};

// Runs the dialogue from the cleared screen to the result lines over a workspace of its own,
// all zero at start. Returns normally only after the last result line; every failure is
// raised.
void SolverDialogue(const SolverCollaborators& collaborators);

// The same dialogue, computing the same bits, with every answer and every store of the row
// reduction reported to `collaborators.observer` (not null), which is also told when the
// dialogue starts and how it ends: an error before its report, a break after the break's own
// end. A function of its own, so that the plain dialogue is compiled as if there were no
// observer.
[[gnu::cold]] void ObservedDialogue(const SolverCollaborators& collaborators);

}  // namespace tevlan
