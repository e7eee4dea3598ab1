// How the process ends and how it names itself on standard error, the same on every way out:
// from main, and from a terminal's signal handler, where no exception can reach main.
#pragma once

#include <string_view>

namespace tevlan {

// The normal end, and also the end after a run-time error report or a break.
inline constexpr int kExitSuccess = 0;
// A wrong command line, as the usual commands end on one.
inline constexpr int kExitUsage = 2;
// The environment itself could not carry the run on (memory exhausted, a terminal that refuses
// the run's settings, output that could not be written), and a fatal fault.
inline constexpr int kExitEnvironmentFailed = 255;

// Begins every line the program writes on standard error.
inline constexpr std::string_view kDiagnosticPrefix = "tevlan: ";

}  // namespace tevlan
