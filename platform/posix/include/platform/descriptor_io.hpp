// Reading and writing a descriptor by the rules every stream and terminal of the run follows:
// an interrupted call is made again, a non-blocking descriptor that cannot go on is waited
// for with poll, and a write that stops short goes on with the rest.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/stream_calls.hpp"

namespace tevlan {

// Reads what `fd` has, up to the size of `into`, waiting for it if need be. The count read; 0
// is the end of the input. Any other failure throws DeviceError.
[[nodiscard]] std::size_t ReadWaiting(StreamCalls& calls, int fd, std::span<char> into);

// Writes `bytes` until all are written or `fd` fails otherwise (no space, a reader gone, a
// size limit, a device error), and gives what is left unwritten; when that is not empty,
// errno says why. Async-signal-safe with the system's calls.
[[nodiscard]] std::string_view WriteUntilRefused(StreamCalls& calls, int fd,
                                                 std::string_view bytes) noexcept;

// Writes all of `bytes`, as far as `fd` takes them: what a failure leaves is dropped.
// Async-signal-safe with the system's calls.
void WriteAll(StreamCalls& calls, int fd, std::string_view bytes) noexcept;

// Whether `fd` is an open descriptor at all. Async-signal-safe.
[[nodiscard]] bool IsOpen(int fd) noexcept;

// Waits until `fd` can be read (`events` POLLIN) or written (POLLOUT), or has failed so that
// the next call says how. False when the wait itself failed; errno then says why.
[[nodiscard]] bool WaitUntilReady(StreamCalls& calls, int fd, short events) noexcept;

}  // namespace tevlan
