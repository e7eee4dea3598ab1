// A descriptor that output is written to, with the first failure of its writes kept for the
// end of the run: until then a write that fails drops its bytes silently, so the dialogue goes
// on exactly as with a working output.
#pragma once

#include <string_view>

#include "platform/stream_calls.hpp"

namespace tevlan {

class OutputDescriptor {
 public:
  OutputDescriptor(StreamCalls& calls, int fd) noexcept : calls_(calls), fd_(fd) {}

  // Writes all of `bytes` by the rules of every descriptor of the run (an interruption made
  // again, a non-blocking descriptor waited for, a short write continued).
  void Write(std::string_view bytes) noexcept;
  // OutputLost, naming the first failure, when any write failed.
  void ThrowIfLost() const;

 private:
  [[gnu::cold]] void NoteFailure(int error) noexcept;

  StreamCalls& calls_;
  int fd_;
  int first_error_ = 0;  // none while 0
};

}  // namespace tevlan
