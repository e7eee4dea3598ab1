// SPDX-License-Identifier: MIT

// These say how the process ends and how it names itself on standard error. They are the same
// on every way out: from main, and from a terminal's signal handler, where no exception can
// reach main.
#pragma once

#include <string_view>

namespace tevlan {

// The run ends normally with this, also after a run-time error report or a break.
inline constexpr int kExitSuccess = 0;
// A wrong command line ends with this, as the usual commands do.
inline constexpr int kExitUsage = 2;
// The run ends with this when the environment itself could not carry it on (memory exhausted,
// a terminal that refuses the run's settings, output that could not be written), and on a
// fatal fault.
inline constexpr int kExitEnvironmentFailed = 255;

// This begins every line the program writes on standard error.
inline constexpr std::string_view kDiagnosticPrefix = "tevlan: ";

}  // namespace tevlan
