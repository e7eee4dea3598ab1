// SPDX-License-Identifier: MIT

// The key wait halts the run until a key goes down at the console. It reads and writes nothing.
#pragma once

#include "platform/keyboard.hpp"
#include "platform/standard_streams.hpp"
#include "platform/text_screen.hpp"

namespace tevlan {

class KeyWait {
 public:
  // What was written to `screen` and `streams` is shown before the wait stands still on
  // `keyboard`.
  KeyWait(Keyboard& keyboard, TextScreen& screen, StandardStreams& streams)
      : keyboard_(keyboard), screen_(screen), streams_(streams) {}

  // The wait has no time limit, as the program never asks for one. With no console keyboard
  // it returns at once; a keyboard that fails raises run-time error 57. A lost terminal ends
  // the wait as a key does: nothing can come from it any more.
  void Wait();

 private:
  Keyboard& keyboard_;
  TextScreen& screen_;
  StandardStreams& streams_;
};

}  // namespace tevlan
