// SPDX-License-Identifier: MIT

// An output descriptor keeps the first failure of its writes for the end of the run. Until
// then a write that fails drops its bytes silently, so the dialogue goes on exactly as with a
// working output.
#pragma once

#include <string_view>

#include "platform/stream_calls.hpp"

namespace tevlan {

class OutputDescriptor {
 public:
  OutputDescriptor(StreamCalls& calls, int fd) noexcept : calls_(calls), fd_(fd) {}

  // Write writes all of `bytes` by the rules of every descriptor of the run: an interrupted
  // call is made again, a non-blocking descriptor is waited for, a short write is continued.
  void Write(std::string_view bytes) noexcept;
  // ThrowIfLost throws OutputLost, naming the first failure, when any write failed.
  void ThrowIfLost() const;

 private:
  [[gnu::cold]] void NoteFailure(int error) noexcept;

  StreamCalls& calls_;
  int fd_;
  int first_error_ = 0;  // 0 while no write has failed
};

}  // namespace tevlan
