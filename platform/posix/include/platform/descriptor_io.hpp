// SPDX-License-Identifier: MIT

// These read and write a descriptor by the rules that every stream and terminal of the run
// follows: an interrupted call is made again, a non-blocking descriptor that cannot go on is
// waited for with poll, and a write that stops short goes on with the rest.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/stream_calls.hpp"

namespace tevlan {

// ReadWaiting reads what `fd` has, up to the size of `into`, and waits for it if need be. It
// gives the count read, and 0 means the end of the input. Any other failure throws DeviceError.
[[nodiscard]] std::size_t ReadWaiting(StreamCalls& calls, int fd, std::span<char> into);

// WriteUntilRefused writes `bytes` until all are written or `fd` fails otherwise (no space, a
// reader gone, a size limit, a device error), and gives what is left unwritten; when that is
// not empty, errno says why. It is async-signal-safe with the system's calls.
[[nodiscard]] std::string_view WriteUntilRefused(StreamCalls& calls, int fd,
                                                 std::string_view bytes) noexcept;

// WriteAll writes all of `bytes` as far as `fd` takes them, and drops what a failure leaves.
// It is async-signal-safe with the system's calls.
void WriteAll(StreamCalls& calls, int fd, std::string_view bytes) noexcept;

// IsOpen says whether `fd` is an open descriptor at all. It is async-signal-safe.
[[nodiscard]] bool IsOpen(int fd) noexcept;

// WaitUntilReady waits until `fd` can be read (`events` POLLIN) or written (POLLOUT), or has
// failed so that the next call says how. It gives false when the wait itself failed, and errno
// then says why.
[[nodiscard]] bool WaitUntilReady(StreamCalls& calls, int fd, short events) noexcept;

}  // namespace tevlan
