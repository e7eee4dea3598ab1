// SPDX-License-Identifier: MIT

// A command run starts the program once with a command line and no controlling terminal. It
// captures standard output and standard error each on its own, and gives standard input a few
// bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tevlan::testing {

struct CommandResult {
  std::string output;
  std::string error;
  int exit_code = -1;  // -1 when the child did not exit normally (signal, time-out)
  bool timed_out = false;
  std::size_t input_left = 0;  // These are the bytes of the input that the child never read.
};

// `input` must fit into a pipe's buffer: it is written before the child starts.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, int timeout_ms = 10000);

}  // namespace tevlan::testing
