// SPDX-License-Identifier: MIT

// The scan of an input line reads this value past the line's last character.
#pragma once

namespace tevlan {

// No 8-bit character has this code: it ends every number, and as a field's terminator it says
// that the field ran to the end of the line.
inline constexpr int kEndOfLine = 0x100;

}  // namespace tevlan
