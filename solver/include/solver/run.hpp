// One whole run of tevlan on a platform: start-up, the dialogue, the end. Returns the exit
// code. The program's own entry calls it with the real platform, tests with an in-memory one.
#pragma once

#include "platform/platform.hpp"
#include "solver/run_observer.hpp"

namespace tevlan {

// With an observer, the run tells it of every answer, every store of the row reduction and
// the run's end; the run itself is the same to the byte.
[[nodiscard]] int RunTevlan(Platform& platform, RunObserver* observer = nullptr);

}  // namespace tevlan
