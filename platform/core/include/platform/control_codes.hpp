// The control codes of the system's 8-bit character set, each under the one name it has
// wherever it is written, read from redirected input, typed or sent by a terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace tevlan::control_code {

// Typed as Ctrl-2; a null byte of redirected input is a character of its own.
inline constexpr std::uint8_t kNull = 0;
// The break key.
inline constexpr std::uint8_t kCtrlC = 3;
// What a terminal's own line editing hands over as its end-of-file key.
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kBell = 7;
// What the Backspace key types, whichever of this and kDelete the terminal sends for it.
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
// Ctrl-J; a text file of this platform ends its lines with it alone.
inline constexpr std::uint8_t kLineFeed = 10;
// Written to the screen, these two send the cursor to the text area's top left corner, the
// second after clearing the area.
inline constexpr std::uint8_t kCursorHome = 11;
inline constexpr std::uint8_t kClearScreen = 12;
// What Enter types, and what the program writes to end a line.
inline constexpr std::uint8_t kCarriageReturn = 13;
// What a line end is in the bytes of standard output: the carriage return, then a line feed.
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
