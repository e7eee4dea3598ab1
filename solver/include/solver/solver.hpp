// The program's own procedure: the dialogue that reads a linear system, reduces it and
// prints the solution.
#pragma once

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "solver/workspace.hpp"

namespace tevlan {

// Runs the dialogue from the cleared screen to the result lines over `workspace`, which must
// be all zero. Returns normally only after the last result line; every failure is raised.
void SolverDialogue(Workspace& workspace, Console& console, PromptedInput& input);

}  // namespace tevlan
