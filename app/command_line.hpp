// SPDX-License-Identifier: MIT

// tevlan takes no operands on its command line, only the two options of every Unix command and
// the files a run may write beside its dialogue. They are read before anything else happens,
// so a wrong command line never touches the terminal.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tevlan {

struct CommandLine {
  bool run = true;     // It is false when an option answers in place of the run.
  int exit_code = 0;   // It is used when the command line itself ends the process.
  std::string output;  // This goes to standard output.
  std::string error;   // This goes to standard error.
  // These name where the run writes its trace and its picture, when it is asked to.
  std::optional<std::string> trace_file;
  std::optional<std::string> picture_file;
};

// ReadCommandLine takes `arguments` without the program's name. `--help` and `--version`
// answer and end with 0. `--trace FILE` and `--picture FILE` (or `--trace=FILE`,
// `--picture=FILE`), each at most once and with a name that is not empty, name the run's
// files. `--` ends the options, and since there are no operands nothing may follow it.
// Anything else is a one-line error with the usage after it, ending with kExitUsage. The whole
// line is checked first, so that one wrong argument is reported wherever it stands; of
// `--help` and `--version` the first one answers.
[[nodiscard]] CommandLine ReadCommandLine(std::span<const char* const> arguments);

// AnswerCommandLine writes the answer of a command line that ends the process and gives its
// exit code; it throws OutputLost when standard output could not take it.
[[nodiscard]] int AnswerCommandLine(const CommandLine& command_line);

}  // namespace tevlan
