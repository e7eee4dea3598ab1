// SPDX-License-Identifier: MIT

// This runs a program as a child process the way a shell pipeline would: standard input comes from
// bytes, standard output is captured, and the child runs in a session of its own so that it has no
// controlling terminal.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace tevlan::testing {

struct ProcessResult {
  std::string output;
  std::string error;   // This is what the child wrote to its standard error.
  int exit_code = -1;  // It is -1 when the child did not exit normally (signal, time-out).
  bool timed_out = false;
  int signal = 0;  // This is the signal that ended the child, or 0 when it exited.
  // This many bytes of the input were accepted by the pipe or read from the file.
  std::size_t input_taken = 0;
};

// Where the child's standard input comes from.
enum class InputSource {
  kPipe,       // This process writes the input into a pipe.
  kFile,       // A regular file holds the input.
  kDirectory,  // A directory stands in, which no read can take bytes from.
  kClosed,     // Descriptor 0 is not open at all.
};

// Where the child's standard output goes.
enum class OutputSink {
  kCaptured,     // A pipe is read to its end.
  kFullDevice,   // Every write to this device fails for want of space.
  kClosed,       // Descriptor 1 is not open at all.
  kEarlyReader,  // The pipe's reader closes it after the first bytes.
  kFile,         // A regular file is read back once the child has ended.
  kNoReader,     // The pipe's reader has closed it before the child starts.
  kReadOnly,     // The file is open for reading only, so every write is refused.
};

struct ProcessOptions {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  InputSource input_source = InputSource::kPipe;
  OutputSink output = OutputSink::kCaptured;
  std::size_t early_reader_keeps = 1;  // An early reader reads this many bytes before it goes away.
  int timeout_ms = 10000;
  // The child's ends of its pipes non-blocking, as a parent with an event loop leaves them.
  bool input_nonblocking = false;
  bool output_nonblocking = false;
  // The writer of the input pipe starts this late, then writes at most `input_chunk` bytes at
  // a time (0: as many as the pipe takes) with `input_pause_ms` between the writes.
  int input_delay_ms = 0;
  std::size_t input_chunk = 0;
  int input_pause_ms = 0;
  // The reader of the output pipe starts this late.
  int output_delay_ms = 0;
  // Bytes put into the output pipe before the child starts, as another writer of the same pipe
  // would have left them; they begin the captured output.
  std::size_t output_prefill = 0;
  // Standard error on the device that has no space, instead of captured.
  bool error_to_full_device = false;
  // The largest file the child may write (RLIMIT_FSIZE, bytes), set before it starts the
  // program.
  std::optional<rlim_t> file_size_limit;
};

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::map<std::string, std::string>& environment = {},
                         int timeout_ms = 10000);

// The child starts with the default action for SIGPIPE and SIGXFSZ whatever this process does
// with them, so a child that does not guard against a vanished reader or a size limit dies of
// it. The program, then how it runs, then what it reads.
ProcessResult RunProcessWith(const std::string& program, const ProcessOptions& options,
                             const std::string& input);

}  // namespace tevlan::testing
