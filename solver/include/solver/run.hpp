// One whole run of tevlan on a platform: start-up, the dialogue, the end. Returns the exit
// code. The program's own entry calls it with the real platform, tests with an in-memory one.
#pragma once

#include "platform/platform.hpp"

namespace tevlan {

[[nodiscard]] int RunTevlan(Platform& platform);

}  // namespace tevlan
