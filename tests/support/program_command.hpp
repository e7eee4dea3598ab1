// SPDX-License-Identifier: MIT

// This gives the command line that starts the program under test. In a cross build the program is
// made for another processor, so it runs under the emulator that runs the target's programs.
#pragma once

#include <string>
#include <vector>

namespace tevlan::testing {

// The argument vector that starts `program` with `arguments`: its first word is the file to
// execute, the emulator's in a cross build, the program's own otherwise.
[[nodiscard]] std::vector<std::string> ProgramCommand(
    const std::string& program, const std::vector<std::string>& arguments = {});

// Pointers into `words` for execve, ended by a null pointer; valid while `words` is unchanged.
[[nodiscard]] std::vector<char*> ArgumentPointers(std::vector<std::string>& words);

}  // namespace tevlan::testing
