// SPDX-License-Identifier: MIT

#include "solver/run.hpp"

#include <functional>

#include "console/console_output.hpp"
#include "console/key_wait.hpp"
#include "console/prompted_input.hpp"
#include "runtime/runtime.hpp"
#include "solver/solver.hpp"

namespace tevlan {

int RunTevlan(Platform& platform, RunObserver* observer) {
  Runtime runtime(platform);
  Console console(platform);
  PromptedInput input(console, runtime);
  KeyWait key_wait(platform.keyboard, platform.screen, platform.streams);
  runtime.AttachConsole(console);
  const SolverCollaborators collaborators{console, input, runtime.state(), key_wait, observer};
  // The plain dialogue is one call of its own, compiled as if there were no observer.
  std::function<void()> dialogue = [&] { SolverDialogue(collaborators); };
  if (observer != nullptr) dialogue = [&] { ObservedDialogue(collaborators); };
  return RunProgram(runtime,
                    {.init_console = [&] { console.InitConsoleOutput(); }, .main = dialogue});
}

}  // namespace tevlan
