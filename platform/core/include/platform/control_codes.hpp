// SPDX-License-Identifier: MIT

// These are the control codes of the system's 8-bit character set. Each goes by one name
// wherever it is written, read from redirected input, typed or sent by a terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace tevlan::control_code {

// Ctrl-2 types it, and a null byte of redirected input is a character of its own.
inline constexpr std::uint8_t kNull = 0;
// Ctrl-C is the break key.
inline constexpr std::uint8_t kCtrlC = 3;
// A terminal's own line editing hands this over for its end-of-file key.
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kBell = 7;
// The Backspace key types this, whichever of this and kDelete the terminal sends for it.
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
// Ctrl-J types it, and a text file of this platform ends its lines with it alone.
inline constexpr std::uint8_t kLineFeed = 10;
// Written to the screen, these two send the cursor to the text area's top left corner, the
// second after clearing the area.
inline constexpr std::uint8_t kCursorHome = 11;
inline constexpr std::uint8_t kClearScreen = 12;
// Enter types it, and the program writes it to end a line.
inline constexpr std::uint8_t kCarriageReturn = 13;
// In the bytes of standard output a line end is the carriage return followed by a line feed.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::uint8_t kEscape = 27;
// Written to the screen, these move the cursor by one cell.
inline constexpr std::uint8_t kCursorRight = 28;
inline constexpr std::uint8_t kCursorLeft = 29;
inline constexpr std::uint8_t kCursorUp = 30;
inline constexpr std::uint8_t kCursorDown = 31;
inline constexpr std::uint8_t kDelete = 127;

// The tab stops stand this many columns apart: on the screen, in the column count of the
// redirected output, and in the line being edited, counted from its first character.
inline constexpr int kTabSpacing = 8;

}  // namespace tevlan::control_code
