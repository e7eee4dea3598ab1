// Writing to a terminal in a way that a signal handler may also use.
#pragma once

#include <string_view>

namespace tevlan {

// Writes all of `bytes`, resuming after interruptions; a terminal that fails takes nothing
// more. Uses only async-signal-safe calls.
void WriteToTerminal(int fd, std::string_view bytes) noexcept;

}  // namespace tevlan
