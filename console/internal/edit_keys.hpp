// SPDX-License-Identifier: MIT

// An edit key says what a key of the keyboard, or a byte of redirected input, asks of the line
// editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.hpp"

namespace tevlan::detail {

enum class EditCommand : std::uint8_t {
  kCharacter,  // The character joins the pending keystrokes.
  kAccept,
  kDeleteLeft,
  kLineFeed,
  kBreak,
  kDelete,
  kTab,
  kEraseLine,
  kEraseToEnd,
  kHome,
  kEnd,
  kRight,
  kLeft,
  kWordRight,
  kWordLeft,
  kInsertMode,
  kNull,  // The character 254 takes the null byte's place.
  kBell,
  kNothing,  // Code 20 and the function keys do nothing visible.
  kIgnored,  // A key that no command uses does not even sound the bell.
};

struct EditKey {
  EditCommand command = EditCommand::kIgnored;
  std::uint8_t character = 0;  // Only kCharacter uses it.
};

// The character that a null byte of redirected input stands for in the text.
inline constexpr std::uint8_t kNullStandIn = 254;

// The command of a key with its modifiers, as the keyboard reports it: Ctrl-Left is word left,
// Shift leaves a cursor key what it is, Alt with a letter, a digit, "-" or "=" and any modifier
// with a function key sound the bell, and a key the tables do not list does nothing at all.
[[nodiscard]] EditKey EditKeyOfKeyboard(Key key);
// A byte of redirected input acts as the character or control code of the same code. The line
// feed is left to the byte source, which alone knows whether a carriage return came before it.
[[nodiscard]] EditKey EditKeyOfByte(std::uint8_t byte);
// LeadingCharacters counts the bytes at the start of `bytes` that are characters, so that a long
// run of them is taken without asking EditKeyOfByte byte by byte.
[[nodiscard]] std::size_t LeadingCharacters(std::string_view bytes);

// EndsInsertMode says which commands end insert mode, and so leave overwrite mode in force,
// before they act.
[[nodiscard]] bool EndsInsertMode(EditCommand command);

}  // namespace tevlan::detail
