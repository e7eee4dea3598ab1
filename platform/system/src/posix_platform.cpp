// SPDX-License-Identifier: MIT

#include "platform/posix_platform.hpp"

#include <memory>
#include <utility>

#include <unistd.h>

#include "platform/posix_process.hpp"
#include "platform/posix_streams.hpp"

namespace tevlan {
namespace {

std::unique_ptr<PosixStreams> MakeStreams(TerminalConsole& console) {
  StreamCalls* const line_mode_calls = console.line_mode_calls();
  // Null means standard output is not the terminal in line mode, so the streams get only the flag
  // and no calls of the console's.
  if (line_mode_calls == nullptr) return std::make_unique<PosixStreams>(console.line_mode());
  return std::make_unique<PosixStreams>(console.line_mode(), *line_mode_calls, STDIN_FILENO,
                                        STDOUT_FILENO);
}

}  // namespace

PosixPlatform PosixPlatform::Open() {
  TerminalConsole console = TerminalConsole::Open();
  // The streams are made while `console` still holds its parts; the return below moves it away,
  // and its calls, held by pointer, keep their address.
  std::unique_ptr<PosixStreams> streams = MakeStreams(console);
  return {std::move(console), std::move(streams), std::make_unique<PosixProcess>()};
}

// `platform_` is built last and from the members, because the parameters are already moved from by
// then.
PosixPlatform::PosixPlatform(TerminalConsole console, std::unique_ptr<PosixStreams> streams,
                             std::unique_ptr<Process> process)
    : console_(std::move(console)),
      streams_(std::move(streams)),
      process_(std::move(process)),
      platform_{console_.screen(), console_.keyboard(), *streams_, *process_} {}

void PosixPlatform::Close() {
  console_.Close();
  // If the console's Close throws, this line is not reached, and what the output holds is left to
  // the destructor.
  streams_->Close();
}

// The members end in reverse order, so the streams, which may flush through the console's
// calls, end before the console.
PosixPlatform::~PosixPlatform() = default;

}  // namespace tevlan
