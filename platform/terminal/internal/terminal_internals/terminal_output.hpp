// SPDX-License-Identifier: MIT

// The terminal output writes to a terminal in a way that a signal handler may also use.
#pragma once

#include <string_view>

namespace tevlan {

// WriteToTerminal writes all of `bytes` and resumes after interruptions; a terminal that fails
// takes nothing more. It uses only async-signal-safe calls.
void WriteToTerminal(int fd, std::string_view bytes) noexcept;

}  // namespace tevlan
