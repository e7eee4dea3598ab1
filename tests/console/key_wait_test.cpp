// SPDX-License-Identifier: MIT

// The key wait waits for a key to go down at the console, leaves the keys where they are, and reads
// and writes nothing; these tests check each of those.
#include <gtest/gtest.h>

#include "console/key_wait.hpp"
#include "platform/memory_platform.hpp"

namespace tevlan {
namespace {

// Standard input holds a line, which the wait must leave unread.
struct KeyWaitPlatform : MemoryPlatform {
  explicit KeyWaitPlatform(bool keyboard_present = true)
      : MemoryPlatform(MemoryPlatform::Redirected("9\r").KeyboardPresent(keyboard_present)) {}
};

void Wait(MemoryPlatform& run) {
  KeyWait(run.keyboard, run.screen, run.streams).Wait();
}

TEST(KeyWait, TypedAheadKeysStayInOrderAndTheEndingKeyFollowsThem) {
  KeyWaitPlatform run;
  run.keyboard.TypeAhead("ab");
  run.keyboard.Type("c");
  Wait(run);
  EXPECT_EQ(run.keyboard.waits(), 1U);
  ASSERT_EQ(run.keyboard.unread(), 3U);
  EXPECT_EQ(run.keyboard.ReadKey(), Key::Character('a'));
  EXPECT_EQ(run.keyboard.ReadKey(), Key::Character('b'));
  EXPECT_EQ(run.keyboard.ReadKey(), Key::Character('c'));
}

TEST(KeyWait, AKeyWithoutCharacterEndsItAndLeavesNothing) {
  KeyWaitPlatform run;
  run.keyboard.PressWithoutCharacter();
  run.keyboard.Type("z");
  Wait(run);
  EXPECT_EQ(run.keyboard.waits(), 1U);
  EXPECT_EQ(run.keyboard.unread(), 0U);
  EXPECT_EQ(run.keyboard.bursts_left(), 1U);
}

TEST(KeyWait, ReadsAndWritesNothing) {
  KeyWaitPlatform run;
  run.keyboard.Type("c");
  Wait(run);
  EXPECT_EQ(run.streams.input_left(), 2U);
  EXPECT_EQ(run.streams.output(), "");
  EXPECT_EQ(run.screen.Text(), "");
  EXPECT_EQ(run.screen.CursorRow(), 1);
  EXPECT_EQ(run.screen.CursorColumn(), 1);
  EXPECT_EQ(run.screen.bells(), 0);
}

TEST(KeyWait, WithoutAConsoleKeyboardReturnsAtOnce) {
  KeyWaitPlatform run(false);
  run.keyboard.Type("c");
  Wait(run);
  EXPECT_EQ(run.keyboard.waits(), 0U);
  EXPECT_EQ(run.keyboard.bursts_left(), 1U);
  EXPECT_EQ(run.streams.input_left(), 2U);
}

// A lost terminal ends the wait as a key would, since none can come any more, and leaves the
// keys typed before it where they were.
TEST(KeyWait, ALostTerminalEndsItAndLeavesTheTypedAheadKeys) {
  KeyWaitPlatform run;
  run.keyboard.TypeAhead("ab");
  run.keyboard.LoseTerminalAtEnd();
  Wait(run);
  EXPECT_EQ(run.keyboard.waits(), 1U);
  EXPECT_EQ(run.keyboard.unread(), 2U);
  EXPECT_EQ(run.keyboard.ReadKey(), Key::Character('a'));
  EXPECT_EQ(run.streams.output(), "");
  EXPECT_EQ(run.screen.Text(), "");
}

// Nothing but a key ends the wait: with no key to come it is still waiting when the scripted
// keyboard runs out.
TEST(KeyWait, HasNoTimeLimit) {
  KeyWaitPlatform run;
  EXPECT_THROW(Wait(run), KeyboardExhausted);
  EXPECT_EQ(run.keyboard.waits(), 1U);
}

}  // namespace
}  // namespace tevlan
