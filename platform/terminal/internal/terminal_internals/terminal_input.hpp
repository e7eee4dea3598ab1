// One look at a terminal for the bytes of keys, by the rules of every read of the run: an
// interruption is the caller's to act on, a non-blocking descriptor that has nothing after all
// is nothing yet, a terminal that has hung up says so, and any other failure throws
// DeviceError.
#pragma once

#include <cstddef>
#include <span>

#include "platform/stream_calls.hpp"

namespace tevlan {

struct TerminalInput {
  // False: nothing came within the time, or `interrupted`.
  bool ready = false;
  // A signal woke the wait or the read; nothing was read.
  bool interrupted = false;
  // Bytes read into the caller's buffer. Nothing handed over by a ready terminal is its
  // end-of-file key in line mode, or a hang-up.
  std::size_t count = 0;
  // The terminal has hung up, or its other side has gone: nothing will ever come.
  bool hung_up = false;
};

// Waits up to `timeout_ms` (-1: for ever) for `fd` to be readable, then reads what it has into
// `into`, up to its size.
[[nodiscard]] TerminalInput ReadTerminal(StreamCalls& calls, int fd, std::span<char> into,
                                         int timeout_ms);

// How many bytes a key wait takes in as typed before it began: what the terminal holds for
// reading now (in line mode, the bytes of the lines handed over), but no more than
// kLongestTypeAhead, whatever the terminal holds; 0 when the terminal does not tell.
[[nodiscard]] std::size_t TypedBeforeWait(StreamCalls& calls, int fd) noexcept;
inline constexpr std::size_t kLongestTypeAhead = 65536;

}  // namespace tevlan
