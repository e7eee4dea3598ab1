#include "solver/run.hpp"

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/runtime.hpp"
#include "solver/solver.hpp"

namespace tevlan {

namespace {

// The dialogue, with the observer told when it starts and how it ends: an error before its
// report, a break after the break's own end.
void ObservedDialogue(const SolverCollaborators& collaborators, RunObserver& observer) {
  observer.Started();
  try {
    SolverDialogue(collaborators);
  } catch (const RunTimeError& error) {
    observer.Ended({RunEnding::Kind::kRunTimeError, error.code()});
    throw;
  } catch (const ProgramExit&) {
    if (collaborators.run_state.error_code == kBreakCode) observer.Ended({RunEnding::Kind::kBreak});
    throw;
  }
  observer.Ended({RunEnding::Kind::kNormal});
}

}  // namespace

int RunTevlan(Platform& platform, RunObserver* observer) {
  Runtime runtime(platform);
  Console console(runtime);
  PromptedInput input(console);
  runtime.AttachConsole(console);
  const SolverCollaborators collaborators{console, input, runtime.state(), platform, observer};
  return RunProgram(runtime, {.init_console = [&] { console.InitConsoleOutput(); },
                              .main =
                                  [&] {
                                    if (observer == nullptr) {
                                      SolverDialogue(collaborators);
                                    } else {
                                      ObservedDialogue(collaborators, *observer);
                                    }
                                  }});
}

}  // namespace tevlan
