// From the bytes of a terminal to the line editor's commands: the keys the terminal backend
// adds reach the editor with the effect they should have.
#include <gtest/gtest.h>

#include <string_view>

#include "edit_keys.hpp"
#include "key_decoder.hpp"

namespace tevlan {
namespace {

using detail::EditCommand;

struct TerminalKeyCase {
  const char* what;
  std::string_view bytes;
  EditCommand command;
};

TEST(TerminalKeys, ReachTheEditorAsTheirCommands) {
  const TerminalKeyCase cases[] = {
      {"character beyond the code page", "\u20AC", EditCommand::kBell},
      {"character beyond the code page", "\U0001F600", EditCommand::kBell},
      {"character in the code page", "\u00E9", EditCommand::kCharacter},
      {"malformed bytes", "\xC3(", EditCommand::kIgnored},
      {"late cursor report", "\x1b[?24;1R", EditCommand::kIgnored},
      {"Enter", "\r", EditCommand::kAccept},
      {"keypad Enter", "\x1bOM", EditCommand::kAccept},
      {"Ctrl-J, the line feed", "\n", EditCommand::kLineFeed},
      {"Backspace as 127", "\x7f", EditCommand::kDeleteLeft},
      {"Home, tmux", "\x1b[1~", EditCommand::kHome},
      {"End, rxvt", "\x1b[8~", EditCommand::kEnd},
      {"Up", "\x1bOA", EditCommand::kBell},
      {"F1", "\x1bOP", EditCommand::kNothing},
  };
  for (const TerminalKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    const std::optional<Key> key = decoder.Next();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(detail::EditKeyOfKeyboard(*key).command, c.command);
  }
}

}  // namespace
}  // namespace tevlan
