// The key wait: halts until a key goes down at the console; reads and writes nothing.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace tevlan {

// `seconds` of 1 to 131071 would be a time limit, which this system never asks for: every
// value waits without one. With no console keyboard the wait returns at once; a keyboard that
// fails raises run-time error 57.
void KeyWait(Platform& platform, std::int32_t seconds);

}  // namespace tevlan
