/*
 * Wires runtime, console and input together as locals that outlive both callbacks given to
 * RunProgram.
 */
#include "solver/run.hpp"

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "runtime/runtime.hpp"
#include "solver/solver.hpp"

namespace tevlan {

int RunTevlan(Platform& platform) {
  Runtime runtime(platform);
  Console console(runtime);
  PromptedInput input(console);
  runtime.AttachConsole(console);
  // RunProgram resets the run state by assignment in place, so the reference held here stays
  // valid.
  const SolverCollaborators collaborators{console, input, runtime.state(), platform};
  return RunProgram(runtime, {.init_console = [&] { console.InitConsoleOutput(); },
                              .main = [&] { SolverDialogue(collaborators); }});
}

}  // namespace tevlan
