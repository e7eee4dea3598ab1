// The key wait: halts until a key goes down at the console; reads and writes nothing.
#pragma once

#include "platform/platform.hpp"

namespace tevlan {

// The wait has no time limit, as the program never asks for one. With no console keyboard it
// returns at once; a keyboard that fails raises run-time error 57.
void KeyWait(Platform& platform);

}  // namespace tevlan
