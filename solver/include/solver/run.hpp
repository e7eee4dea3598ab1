// SPDX-License-Identifier: MIT

// RunTevlan carries out one whole run on a platform, from start-up through the dialogue to the
// end, and returns the exit code. It takes the platform as a parameter so that the program's
// own entry can give it the real one and the tests an in-memory one.
#pragma once

#include "platform/platform.hpp"
#include "solver/run_observer.hpp"

namespace tevlan {

// With an observer, the run tells it of every answer, every store of the row reduction and
// the run's end; the run itself is the same to the byte.
[[nodiscard]] int RunTevlan(Platform& platform, RunObserver* observer = nullptr);

}  // namespace tevlan
