// SPDX-License-Identifier: MIT

// The platform bundles everything the run reaches outside the program.
#pragma once

#include "platform/keyboard.hpp"
#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "platform/text_screen.hpp"

namespace tevlan {

struct Platform {
  TextScreen& screen;
  Keyboard& keyboard;
  StandardStreams& streams;
  Process& process;
};

}  // namespace tevlan
