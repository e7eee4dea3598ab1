// SPDX-License-Identifier: MIT

// The bytes of a trace or a picture go to a sink, which is a file the program opened or memory
// in a test.
#pragma once

#include <string_view>

namespace tevlan::trace {

class ByteSink {
 public:
  // Takes all of `bytes`, or drops them: a sink that fails keeps that for the end of the run,
  // so that the dialogue goes on as with a working one.
  virtual void Write(std::string_view bytes) = 0;

 protected:
  // A sink is never deleted through this interface.
  ~ByteSink() = default;
};

}  // namespace tevlan::trace
