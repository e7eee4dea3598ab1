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
  Workspace workspace;
  runtime.AttachConsole(console);
  return RunProgram(runtime, {.init_console = [&] { console.InitConsoleOutput(); },
                              .main = [&] { SolverDialogue(workspace, console, input); }});
}

}  // namespace tevlan
