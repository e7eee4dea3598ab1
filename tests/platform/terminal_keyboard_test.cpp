// SPDX-License-Identifier: MIT

// These tests run the keyboard of a terminal on a pseudo-terminal that the test types into. A
// beginning of a key that nothing completes is settled after the Esc wait and takes no key typed
// after it, and the Enter that the terminal's own settings turned into a line feed before the run
// is Enter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "key_printing.hpp"
#include "platform/memory_platform.hpp"
#include "terminal_internals/terminal_keyboard.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using namespace std::chrono_literals;

struct Typing {
  testing_terminal::PseudoTerminal pty{25, 80};
  MemoryScreen screen;

  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(pty.controller(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
};

std::vector<Key> ReadKeys(Keyboard& keyboard, std::size_t count) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < count; ++i)
    keys.push_back(keyboard.ReadKey());
  return keys;
}

TEST(TerminalKeyboard, ABeginningLeftAloneIsSettledAndTheKeysAfterItCount) {
  for (const std::string_view beginning : {"\x1b[", "\x1bO", "\x1b[1;"}) {
    SCOPED_TRACE(::testing::PrintToString(beginning));
    Typing terminal;
    TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen);
    terminal.Type(beginning);
    // Should the keyboard wait for the rest instead, this completes a sequence and the first
    // key read is not the settled one.
    std::thread late([&] {
      std::this_thread::sleep_for(500ms);
      terminal.Type("A");
    });
    const Key settled = keyboard.ReadKey();
    terminal.Type("2\r");
    // A carriage return cuts off any sequence, so it always arrives as a key of its own.
    std::vector<Key> keys = {settled};
    while (keys.back() != Key::Character(13))
      keys.push_back(keyboard.ReadKey());
    late.join();

    std::vector<Key> expected = {
        Key::Character(static_cast<std::uint8_t>(beginning[1]), KeyModifiers::kAlt)};
    for (const char c : beginning.substr(2))
      expected.push_back(Key::Character(static_cast<std::uint8_t>(c)));
    for (const char c : std::string_view("2\r"))
      expected.push_back(Key::Character(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(keys, expected);
  }
}

// A key is waiting only once it is whole, because the beginning of one is not yet a key.
TEST(TerminalKeyboard, OnlyAWholeKeyIsWaiting) {
  Typing terminal;
  TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen);
  EXPECT_FALSE(keyboard.KeyWaiting());
  terminal.Type("x\x1b[1;5");
  for (int tries = 0; tries < 100 && !keyboard.KeyWaiting(); ++tries)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(keyboard.ReadKey(), Key::Character('x'));
  EXPECT_FALSE(keyboard.KeyWaiting());
  terminal.Type("D");
  for (int tries = 0; tries < 100 && !keyboard.KeyWaiting(); ++tries)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(keyboard.ReadKey(), Key::Named(KeyName::kLeft, KeyModifiers::kCtrl));
}

// "2 Enter 1 Enter" was typed before the run's mode was set, and the question about the cursor has
// read "2" and the line feed already. Only the first three bytes were converted by the found
// settings, so the last line feed is Ctrl-J.
TEST(TerminalKeyboard, EnterTypedAheadUnderTheFoundSettingsIsEnter) {
  const struct {
    bool enter_as_line_feed;
    std::vector<Key> keys;
  } cases[] = {
      {true, {Key::Character('2'), Key::Character(13), Key::Character('1'), Key::Character(10)}},
      {false, {Key::Character('2'), Key::Character(10), Key::Character('1'), Key::Character(10)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enter_as_line_feed);
    Typing terminal;
    terminal.Type("1\n");
    TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen, {},
                              TypedAhead{"2\n", 3, c.enter_as_line_feed});
    EXPECT_EQ(ReadKeys(keyboard, 4), c.keys);
  }
}

TEST(TerminalKeyboard, DiscardedTypeAheadTakesTheConversionWithIt) {
  Typing terminal;
  terminal.Type("9\n");
  TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen, {}, TypedAhead{"", 10, true});
  keyboard.DiscardTypeAhead();
  terminal.Type("\n");
  EXPECT_EQ(keyboard.ReadKey(), Key::Character(10));
}

// A key wait ends at the first key that comes after it began. What the terminal reports of
// itself meanwhile is no key and is gone when the keys are read, and the key typed before the
// wait stays ahead of the one that ends it. Esc ends the wait once the pause has shown that no
// sequence follows it.
TEST(TerminalKeyboard, OnlyAKeyEndsAKeyWait) {
  const struct {
    std::string_view report;
    std::string_view key_bytes;
    Key key;
  } cases[] = {
      {"\x1b[?1;2c", "b", Key::Character('b')},
      {"\x1b[6;1R", "\x1b", Key::Character(27)},
      {"\x1b[I\x1b[O", "\x1bOu", Key::Character('5')},
      {"\x1b[200~\x1b[201~", "\r", Key::Character(13)},
      {"\x1b[<0;10;5M\x1b[M *%", "\x1b[A", Key::Named(KeyName::kUp)},
      {"\x1bP1$r2 q\x1b\\", "z", Key::Character('z')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.report));
    Typing terminal;
    TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen);
    terminal.Type("a");
    std::atomic<bool> ended = false;
    WaitEnd end = WaitEnd::kTerminalLost;
    std::thread wait([&] {
      end = keyboard.WaitForKeyDown();
      ended = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(ended) << "the key typed before the wait ended it";
    terminal.Type(c.report);
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(ended) << "the report ended the wait";
    terminal.Type(c.key_bytes);
    wait.join();
    EXPECT_EQ(end, WaitEnd::kKeyDown);
    EXPECT_EQ(ReadKeys(keyboard, 2), (std::vector<Key>{Key::Character('a'), c.key}));
    EXPECT_FALSE(keyboard.KeyWaiting());
  }
}

// Once the terminal hangs up the keyboard reports it lost at every read and every wait, and has
// no key waiting.
TEST(TerminalKeyboard, AHungUpTerminalIsReportedLostFromThenOn) {
  Typing terminal;
  TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen);
  terminal.Type("5\x1b[D");
  EXPECT_EQ(ReadKeys(keyboard, 2),
            (std::vector<Key>{Key::Character('5'), Key::Named(KeyName::kLeft)}));
  terminal.pty.CloseController();
  constexpr Key kLost = Key::Named(KeyName::kTerminalLost);
  EXPECT_EQ(ReadKeys(keyboard, 2), (std::vector<Key>{kLost, kLost}));
  EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kTerminalLost);
  EXPECT_EQ(keyboard.ReadKey(), kLost);
  EXPECT_FALSE(keyboard.KeyWaiting());
}

// The key strings of the terminal's entry reach the decoder.
TEST(TerminalKeyboard, KnowsTheKeysOfTheTerminalsEntry) {
  Typing terminal;
  const std::vector<KeyString> entry = {{"kf1", "\x1b[M"}};
  TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen, KeyTable(entry));
  terminal.Type("\x1b[M\x1b[1;5D");
  EXPECT_EQ(ReadKeys(keyboard, 2),
            (std::vector<Key>{Key::Function(1), Key::Named(KeyName::kLeft, KeyModifiers::kCtrl)}));
}

// A key is waiting only once its whole sequence is in, so the rest of one that has begun is looked
// for at every question, not only when nothing is held.
TEST(TerminalKeyboard, AKeyIsWaitingOnceTheRestOfItsSequenceHasCome) {
  Typing terminal;
  TerminalKeyboard keyboard(terminal.pty.device(), terminal.screen);
  EXPECT_FALSE(keyboard.KeyWaiting());
  terminal.Type("\x1b[");
  bool waiting = false;
  for (int look = 0; look < 20 && !waiting; ++look) {
    std::this_thread::sleep_for(5ms);
    waiting = keyboard.KeyWaiting();
  }
  EXPECT_FALSE(waiting) << "a beginning alone is no key yet";
  terminal.Type("A");
  for (int look = 0; look < 200 && !waiting; ++look) {
    std::this_thread::sleep_for(5ms);
    waiting = keyboard.KeyWaiting();
  }
  EXPECT_TRUE(waiting);
  EXPECT_EQ(keyboard.ReadKey(), Key::Named(KeyName::kUp));
}

}  // namespace
}  // namespace tevlan
