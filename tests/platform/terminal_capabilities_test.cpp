// SPDX-License-Identifier: MIT

// These tests check the terminal's entry as the screen sees it: what each kind of TERM gives, and
// the bytes that a terminal reads from the strings with parameters once they are expanded.
#include <gtest/gtest.h>

#include <algorithm>

#include "terminal_internals/terminal_capabilities.hpp"

namespace tevlan {
namespace {

bool HasKey(const TerminalCapabilities& capabilities, std::string_view name,
            std::string_view bytes) {
  return std::any_of(capabilities.keys.begin(), capabilities.keys.end(),
                     [&](const KeyString& k) { return k.capability == name && k.bytes == bytes; });
}

TEST(TerminalCapabilities, XtermEntryGivesEverySequenceTheScreenUses) {
  const TerminalCapabilities xterm = LoadCapabilities("xterm-256color");
  ASSERT_TRUE(xterm.addressable);
  EXPECT_EQ(xterm.CursorAddress(1, 1), "\x1b[1;1H");
  EXPECT_EQ(xterm.CursorAddress(25, 80), "\x1b[25;80H");
  EXPECT_EQ(xterm.ScrollRegion(1, 24), "\x1b[1;24r");
  EXPECT_EQ(xterm.CursorStyle(4), "\x1b[4 q");
  EXPECT_EQ(xterm.clear_to_line_end, "\x1b[K");
  EXPECT_EQ(xterm.scroll_forward, "\n");
  EXPECT_EQ(xterm.hide_cursor, "\x1b[?25l");
  EXPECT_EQ(xterm.bell, "\a");
  EXPECT_TRUE(HasKey(xterm, "kcub1", "\x1bOD"));
  EXPECT_TRUE(HasKey(xterm, "kLFT5", "\x1b[1;5D"));
  EXPECT_TRUE(HasKey(xterm, "kf12", "\x1b[24~"));
}

TEST(TerminalCapabilities, Vt100HasNoCursorVisibilityNorShapeAndNoPadding) {
  const TerminalCapabilities vt100 = LoadCapabilities("vt100");
  ASSERT_TRUE(vt100.addressable);
  // The entry pads its cursor moves ("$<5>"), but a terminal emulator needs no delay.
  EXPECT_EQ(vt100.CursorAddress(3, 7), "\x1b[3;7H");
  EXPECT_EQ(vt100.clear_to_line_end, "\x1b[K");
  EXPECT_TRUE(vt100.hide_cursor.empty());
  EXPECT_TRUE(vt100.show_cursor.empty());
  EXPECT_TRUE(vt100.cursor_style.empty());
  EXPECT_EQ(vt100.CursorStyle(4), "");
}

TEST(TerminalCapabilities, LineModeForTerminalsThatCannotAddressTheCursor) {
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term == nullptr ? "no TERM" : term);
    const TerminalCapabilities capabilities = LoadCapabilities(term);
    EXPECT_FALSE(capabilities.addressable);
    EXPECT_TRUE(capabilities.cursor_address.empty());
    EXPECT_TRUE(capabilities.keys.empty());
  }
}

TEST(TerminalCapabilities, UnknownTerminalGetsTheVt100Subset) {
  const TerminalCapabilities unknown = LoadCapabilities("no-such-terminal-kind");
  ASSERT_TRUE(unknown.addressable);
  EXPECT_EQ(unknown.CursorAddress(2, 5), Vt100Subset().CursorAddress(2, 5));
  EXPECT_EQ(unknown.CursorAddress(2, 5), "\x1b[2;5H");
  EXPECT_EQ(unknown.ScrollRegion(1, 24), "\x1b[1;24r");
}

}  // namespace
}  // namespace tevlan
