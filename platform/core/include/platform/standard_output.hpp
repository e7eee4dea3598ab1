// SPDX-License-Identifier: MIT

// The platform's character output decides what a byte written to standard output does.
//
// When output is redirected the byte goes into the stream. On the console it is shown as a
// teletype would show it, at the screen's cursor: a carriage return goes to column 1, a line
// feed goes down a row (the whole screen scrolls at the bottom), the bell rings, a backspace
// steps back, and every other code shows as its glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace tevlan {

void Teletype(TextScreen& screen, std::uint8_t byte);

void WriteStandardOutput(Platform& platform, std::string_view bytes);

}  // namespace tevlan
