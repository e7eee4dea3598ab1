// SPDX-License-Identifier: MIT

// These tests follow the bytes of a terminal to the line editor's commands, so that the keys the
// terminal backend decodes reach the editor with the effect they should have.
#include <gtest/gtest.h>

#include <string_view>

#include "edit_keys.hpp"
#include "terminal_internals/key_decoder.hpp"

namespace tevlan {
namespace {

using detail::EditCommand;

// One row of the table: the bytes one key sends and the single editor command they must lead to.
// Only the command is stated, so a row expecting kCharacter, such as keypad 7, does not pin down
// which character arrives.
struct TerminalKeyCase {
  const char* what;
  // A view carries its own length, which lets the Ctrl-2 row hold a NUL byte. Built from a plain
  // literal, that view would end before the NUL and be empty.
  std::string_view bytes;
  EditCommand command;
  // The bytes are followed by a pause that settles them.
  bool paused = false;
};

// Each row passes through two stages, KeyDecoder from bytes to a Key and EditKeyOfKeyboard from
// the Key to a command, so a wrong result in either one fails the row.
TEST(TerminalKeys, ReachTheEditorAsTheirCommands) {
  // The literal for Alt-a is split after \x1b because a hex escape takes in every hex digit that
  // follows, and the letter a is one.
  const TerminalKeyCase cases[] = {
      {"character beyond the code page", "\u20AC", EditCommand::kBell},
      {"character beyond the code page", "\U0001F600", EditCommand::kBell},
      {"character in the code page", "\u00E9", EditCommand::kCharacter},
      {"malformed bytes", "\x80", EditCommand::kIgnored},
      {"Enter", "\r", EditCommand::kAccept},
      {"keypad Enter", "\x1bOM", EditCommand::kAccept},
      {"keypad 7, application mode", "\x1bOw", EditCommand::kCharacter},
      {"keypad point, application mode", "\x1bOn", EditCommand::kCharacter},
      {"keypad minus, application mode", "\x1bOm", EditCommand::kCharacter},
      {"keypad middle key", "\x1bOE", EditCommand::kIgnored},
      {"Ctrl-J, the line feed", "\n", EditCommand::kLineFeed},
      {"Backspace as 127", "\x7f", EditCommand::kDeleteLeft},
      {"Ctrl-2", std::string_view("\0", 1), EditCommand::kBell},
      {"Home, tmux", "\x1b[1~", EditCommand::kHome},
      {"End, rxvt", "\x1b[8~", EditCommand::kEnd},
      {"Shift-Left", "\x1b[1;2D", EditCommand::kLeft},
      {"Shift-Left, rxvt", "\x1b[d", EditCommand::kLeft},
      {"Ctrl-Left", "\x1b[1;5D", EditCommand::kWordLeft},
      {"Ctrl-Right, rxvt", "\x1bOc", EditCommand::kWordRight},
      {"Ctrl-End", "\x1b[1;5F", EditCommand::kEraseToEnd},
      {"Ctrl-End, rxvt", "\x1b[8^", EditCommand::kEraseToEnd},
      {"Ctrl-Home", "\x1b[1;5H", EditCommand::kBell},
      {"Ctrl-Up", "\x1b[1;5A", EditCommand::kIgnored},
      {"Alt-Left", "\x1b[1;3D", EditCommand::kIgnored},
      {"Alt-Left as ESC prefix", "\x1b\x1b[D", EditCommand::kIgnored},
      {"Alt-a",
       "\x1b"
       "a",
       EditCommand::kBell},
      {"Alt-!", "\x1b!", EditCommand::kIgnored},
      {"Alt-Enter", "\x1b\r", EditCommand::kIgnored},
      {"back tab", "\x1b[Z", EditCommand::kBell},
      {"Up", "\x1bOA", EditCommand::kBell},
      {"F1", "\x1bOP", EditCommand::kNothing},
      {"F5, Linux console", "\x1b[[E", EditCommand::kNothing},
      {"F12", "\x1b[24~", EditCommand::kNothing},
      {"Shift-F1", "\x1b[1;2P", EditCommand::kBell},
      {"Ctrl-F5", "\x1b[15;5~", EditCommand::kBell},
      {"Alt-F1 as ESC prefix", "\x1b\x1bOP", EditCommand::kBell},
      {"Ctrl-F1, rxvt", "\x1b[11^", EditCommand::kBell},
      // Past F12 come what terminals send for Shift with F1 and the keys after it.
      {"F13", "\x1b[25~", EditCommand::kBell},
      {"F14", "\x1b[26~", EditCommand::kBell},
      {"F15", "\x1b[28~", EditCommand::kBell},
      {"F16", "\x1b[29~", EditCommand::kBell},
      {"F17", "\x1b[31~", EditCommand::kBell},
      {"F18", "\x1b[32~", EditCommand::kBell},
      {"F19", "\x1b[33~", EditCommand::kBell},
      {"F20", "\x1b[34~", EditCommand::kBell},
      {"Esc", "\x1b", EditCommand::kEraseLine, true},
      {"Alt-Shift-O", "\x1bO", EditCommand::kBell, true},
      {"Alt-[", "\x1b[", EditCommand::kIgnored, true},
  };
  for (const TerminalKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new decoder for each row keeps bytes left over from one row out of the next.
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    // Esc, ESC O and ESC [ also begin longer sequences in this table, such as ESC O A for Up, so
    // only the pause makes them keys of their own.
    if (c.paused) decoder.Settle();
    const std::optional<Key> key = decoder.Next();
    // This has to stop the test, since the key is dereferenced below.
    ASSERT_TRUE(key.has_value());
    // The key must have used up its whole sequence. Ctrl-Left is six bytes, and a decoder that
    // took ESC [ as a key would leave 1;5D behind.
    EXPECT_TRUE(decoder.Empty()) << "one key";
    // Compared as integers, a mismatch is reported as two numbers.
    EXPECT_EQ(static_cast<int>(detail::EditKeyOfKeyboard(*key).command),
              static_cast<int>(c.command));
  }
}

}  // namespace
}  // namespace tevlan
