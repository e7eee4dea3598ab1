// SPDX-License-Identifier: MIT

// A terminal input is one look at a terminal for the bytes of keys, by the rules of every read of
// the run. An interruption is the caller's to act on, a non-blocking descriptor that has nothing
// after all has nothing yet, a terminal that has hung up says so, and any other failure throws
// DeviceError.
#pragma once

#include <cstddef>
#include <span>

#include "platform/stream_calls.hpp"

namespace tevlan {

struct TerminalInput {
  // This is false when nothing came within the time, or when the look was `interrupted`.
  bool ready = false;
  // A signal woke the wait or the read, and nothing was read.
  bool interrupted = false;
  // This counts the bytes read into the caller's buffer. When a ready terminal hands over nothing,
  // that is its end-of-file key in line mode, or a hang-up.
  std::size_t count = 0;
  // The terminal has hung up, or its other side has gone, so nothing will ever come.
  bool hung_up = false;
};

// ReadTerminal waits up to `timeout_ms` (-1 waits for ever) for `fd` to be readable, then reads
// what it has into `into`, up to its size.
[[nodiscard]] TerminalInput ReadTerminal(StreamCalls& calls, int fd, std::span<char> into,
                                         int timeout_ms);

// TypedBeforeWait says how many bytes a key wait takes in as typed before it began. That is what
// the terminal holds for reading now (in line mode, the bytes of the lines handed over), but no
// more than kLongestTypeAhead, whatever the terminal holds, and 0 when the terminal does not tell.
[[nodiscard]] std::size_t TypedBeforeWait(StreamCalls& calls, int fd) noexcept;
inline constexpr std::size_t kLongestTypeAhead = 65536;

}  // namespace tevlan
