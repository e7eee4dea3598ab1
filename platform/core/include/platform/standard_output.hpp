// The platform's character output: what a byte written to standard output does.
//
// Redirected, it is a byte of the stream. On the console it is shown as a teletype would show
// it, at the screen's cursor: carriage return to column 1, line feed down a row (the whole
// screen scrolls at the bottom), bell, backspace, every other code as its glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace tevlan {

void Teletype(TextScreen& screen, std::uint8_t byte);

void WriteStandardOutput(Platform& platform, std::string_view bytes);

}  // namespace tevlan
