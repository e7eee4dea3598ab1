// Runs a program as a child process the way a shell pipeline would: standard input from
// bytes, standard output captured, in a session of its own so that it has no controlling
// terminal.
#pragma once

#include <map>
#include <string>

namespace tevlan::testing {

struct ProcessResult {
  std::string output;
  int exit_code = -1;  // -1 when the child did not exit normally (signal, time-out)
  bool timed_out = false;
};

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::map<std::string, std::string>& environment = {},
                         int timeout_ms = 10000);

}  // namespace tevlan::testing
