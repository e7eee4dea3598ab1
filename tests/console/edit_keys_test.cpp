// SPDX-License-Identifier: MIT

// These tests check what each key of the keyboard, with its modifiers, asks of the line editor: the
// command table of the editing keys, the keys that ring the bell and the keys that do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "edit_keys.hpp"
#include "key_printing.hpp"

namespace tevlan::detail {
namespace {

using enum EditCommand;
using namespace ::tevlan::test_keys;

struct MappingCase {
  Key key;
  EditCommand command;
};

// clang-format off
const MappingCase kMapping[] = {
    // Characters act by their code, as the same byte of redirected input would.
    {Char('7'), kCharacter}, {Char(' '), kCharacter}, {Char(130), kCharacter},
    {Char(1), kCharacter}, {Char(13), kAccept}, {Char(8), kDeleteLeft}, {Char(10), kLineFeed},
    {Char(3), kBreak}, {Char(27), kEraseLine}, {Char(9), kTab}, {Char(2), kWordLeft},
    {Char(7), kBell}, {Char(20), kNothing},
    // The keyboard's null character is Ctrl-2.
    {Char(0), kBell},
    // Back tab; with Ctrl it has no command.
    {Char(9, kShift), kBell}, {Char(9, kCtrl), kIgnored}, {Char(9, kShift | kCtrl), kIgnored},
    // Alt with a letter, a digit, "-" or "=" rings; Alt with anything else does nothing.
    {Char('a', kAlt), kBell}, {Char('z', kAlt), kBell}, {Char('A', kAlt), kBell},
    {Char('Z', kAlt), kBell}, {Char('O', kAlt | kShift), kBell}, {Char('0', kAlt), kBell},
    {Char('9', kAlt), kBell}, {Char('-', kAlt), kBell}, {Char('=', kAlt), kBell},
    {Char('[', kAlt), kIgnored}, {Char('!', kAlt), kIgnored}, {Char(' ', kAlt), kIgnored},
    {Char(13, kAlt), kIgnored}, {Char(8, kAlt), kIgnored}, {Char(27, kAlt), kIgnored},
    {Char(3, kAlt), kIgnored}, {Char(9, kAlt | kShift), kIgnored}, {Char(130, kAlt), kIgnored},
    // In the cursor and editing blocks Shift leaves a key what it is.
    {Named(KeyName::kDelete), kDelete}, {Named(KeyName::kDelete, kShift), kDelete},
    {Named(KeyName::kDelete, kCtrl), kIgnored}, {Named(KeyName::kDelete, kAlt), kIgnored},
    {Named(KeyName::kInsert), kInsertMode}, {Named(KeyName::kInsert, kShift), kInsertMode},
    {Named(KeyName::kInsert, kCtrl), kIgnored},
    {Named(KeyName::kHome), kHome}, {Named(KeyName::kHome, kShift), kHome},
    {Named(KeyName::kHome, kCtrl), kBell},
    {Named(KeyName::kHome, kCtrl | kShift), kBell}, {Named(KeyName::kHome, kAlt), kIgnored},
    {Named(KeyName::kEnd), kEnd}, {Named(KeyName::kEnd, kShift), kEnd},
    {Named(KeyName::kEnd, kCtrl), kEraseToEnd},
    {Named(KeyName::kEnd, kAlt | kCtrl), kIgnored},
    {Named(KeyName::kLeft), kLeft}, {Named(KeyName::kLeft, kShift), kLeft},
    {Named(KeyName::kLeft, kCtrl), kWordLeft},
    {Named(KeyName::kLeft, kCtrl | kShift), kWordLeft}, {Named(KeyName::kLeft, kAlt), kIgnored},
    {Named(KeyName::kLeft, kAlt | kCtrl), kIgnored},
    {Named(KeyName::kRight), kRight}, {Named(KeyName::kRight, kShift), kRight},
    {Named(KeyName::kRight, kCtrl), kWordRight},
    {Named(KeyName::kRight, kAlt), kIgnored},
    {Named(KeyName::kUp), kBell}, {Named(KeyName::kUp, kShift), kBell},
    {Named(KeyName::kUp, kCtrl), kIgnored},
    {Named(KeyName::kUp, kAlt), kIgnored},
    {Named(KeyName::kDown), kBell}, {Named(KeyName::kDown, kCtrl), kIgnored},
    {Named(KeyName::kPageUp), kBell}, {Named(KeyName::kPageUp, kCtrl), kBell},
    {Named(KeyName::kPageUp, kAlt), kIgnored},
    {Named(KeyName::kPageDown), kBell}, {Named(KeyName::kPageDown, kCtrl), kBell},
    {Named(KeyName::kPageDown, kAlt), kIgnored},
    // F1 to F12 do nothing; with any modifier they ring, and so do the keys past F12, which
    // terminals send for Shift with F1 and the keys after it.
    {F(1), kNothing}, {F(12), kNothing}, {F(1, kShift), kBell}, {F(5, kCtrl), kBell},
    {F(12, kAlt), kBell}, {F(13), kBell}, {F(17), kBell}, {F(20), kBell},
    // Keys that only a keyboard of its own has.
    {Named(KeyName::kBreak, kCtrl), kBreak}, {Named(KeyName::kBreak), kIgnored},
    {Named(KeyName::kBreak, kCtrl | kAlt), kIgnored},
    {Named(KeyName::kPrintScreen, kCtrl), kBell}, {Named(KeyName::kPrintScreen), kIgnored},
    {Named(KeyName::kUnmappable), kBell}, {Named(KeyName::kUnmappable, kAlt), kIgnored},
    {Named(KeyName::kUnknown), kIgnored},
};
// clang-format on

TEST(EditKeys, EveryKeyHasTheCommandOfTheTable) {
  for (const MappingCase& c : kMapping) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    const EditKey edit = EditKeyOfKeyboard(c.key);
    EXPECT_EQ(static_cast<int>(edit.command), static_cast<int>(c.command));
    if (c.command == kCharacter) {
      EXPECT_EQ(edit.character, c.key.code);
    }
  }
}

// A run of characters is counted many bytes at a time, so every byte is tried at every place
// of a buffer longer than one stride, among characters of every kind (a control code taken as a
// character, the blank, 127, the 8-bit ones), from starts that are not word aligned, and with or
// without a command at the buffer's last byte: the count ends at the first command.
TEST(EditKeys, LeadingCharactersEndAtTheFirstByteThatIsACommand) {
  constexpr std::size_t kLength = 70;
  constexpr std::size_t kMaxOffset = 8;
  const std::string fillers = {'x', '\x01', ' ', '\x1a', '\x7f', '\x80', '\xff'};
  std::string buffer(kMaxOffset + kLength, ' ');
  for (const char filler : fillers) {
    for (int byte = 0; byte < 256; ++byte) {
      const bool is_character =
          EditKeyOfByte(static_cast<std::uint8_t>(byte)).command == kCharacter;
      for (std::size_t offset = 0; offset < kMaxOffset; ++offset) {
        for (const bool command_last : {false, true}) {
          for (std::size_t place = 0; place < kLength; ++place) {
            std::fill(buffer.begin(), buffer.end(), filler);
            if (command_last) buffer[offset + kLength - 1] = '\r';
            buffer[offset + place] = static_cast<char>(byte);
            const std::size_t run_end =
                command_last && place != kLength - 1 ? kLength - 1 : kLength;
            const std::size_t expected = is_character ? run_end : place;
            ASSERT_EQ(LeadingCharacters(std::string_view(buffer).substr(offset, kLength)), expected)
                << "byte " << byte << " at " << place << " among " << static_cast<int>(filler)
                << " from offset " << offset << (command_last ? ", a command last" : "");
          }
        }
      }
    }
  }
  EXPECT_EQ(LeadingCharacters(""), 0U);
}

}  // namespace
}  // namespace tevlan::detail
