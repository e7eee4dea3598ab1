// Runs a program as a child process the way a shell pipeline would: standard input from
// bytes, standard output captured, in a session of its own so that it has no controlling
// terminal.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace tevlan::testing {

struct ProcessResult {
  std::string output;
  int exit_code = -1;  // -1 when the child did not exit normally (signal, time-out)
  bool timed_out = false;
  int signal = 0;               // the signal that ended the child; 0 when it exited
  std::size_t input_taken = 0;  // bytes of the input that its pipe accepted
};

// Where the child's standard output goes.
enum class OutputSink {
  kCaptured,     // a pipe read to its end
  kFullDevice,   // a device on which every write fails for want of space
  kClosed,       // descriptor 1 is not open at all
  kEarlyReader,  // a pipe whose reader closes it after the first bytes
};

struct ProcessOptions {
  std::map<std::string, std::string> environment;
  OutputSink output = OutputSink::kCaptured;
  std::size_t early_reader_keeps = 1;  // bytes read before an early reader goes away
  int timeout_ms = 10000;
};

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::map<std::string, std::string>& environment = {},
                         int timeout_ms = 10000);

// The child starts with the default action for SIGPIPE whatever this process does with it,
// so a child that does not guard against a vanished reader dies of it.
ProcessResult RunProcessWith(const std::string& program, const std::string& input,
                             const ProcessOptions& options);

}  // namespace tevlan::testing
