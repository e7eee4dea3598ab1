// SPDX-License-Identifier: MIT

// These tests run the keyboard of a terminal in line mode on a pseudo-terminal with the terminal's
// own line editing and echo. Whole lines come as keys, only a new line ends a key wait, the
// terminal stays quiet while it waits, and a terminal that goes away is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "pseudo_terminal.hpp"
#include "terminal_internals/line_mode_keyboard.hpp"

namespace tevlan {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr Key kEnter = Key::Character(13);

class LinePty {
 public:
  LinePty() : ends_(0, 0) {
    termios cooked{};
    tcgetattr(device(), &cooked);
    cooked.c_lflag |= ICANON | ECHO;
    cooked.c_iflag |= ICRNL;
    cooked.c_oflag |= OPOST | ONLCR;
    tcsetattr(device(), TCSANOW, &cooked);
  }

  [[nodiscard]] int device() const { return ends_.device(); }

  void Type(std::string_view keys) const {
    ASSERT_EQ(write(ends_.controller(), keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
    // The line discipline takes the bytes in on its own time, so a line is handed over only once
    // the device reports it readable.
    pollfd readable{device(), POLLIN, 0};
    if (keys.find_first_of("\r\x04") != std::string_view::npos) poll(&readable, 1, 5000);
  }

  [[nodiscard]] bool Echoing() const {
    termios settings{};
    tcgetattr(device(), &settings);
    return (settings.c_lflag & ECHO) != 0;
  }

  // Shown gives what the terminal has shown, its echo of what was typed.
  [[nodiscard]] std::string Shown() const {
    std::string bytes;
    char chunk[256];
    pollfd readable{ends_.controller(), POLLIN, 0};
    while (poll(&readable, 1, 50) > 0) {
      const ssize_t got = read(ends_.controller(), chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  void CloseController() { ends_.CloseController(); }

 private:
  ::tevlan::testing::PseudoTerminalPair ends_;
};

// This types `keys` once the keyboard is in its wait, which it shows by turning the echo off. A
// keyboard that never does still gets the keys after a bound, and the test fails.
class TypedDuringWait {
 public:
  TypedDuringWait(const LinePty& pty, std::string keys)
      : thread_([&pty, keys = std::move(keys), this] {
          const auto deadline = Clock::now() + 5s;
          while (pty.Echoing() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
          saw_echo_off_ = !pty.Echoing();
          pty.Type(keys);
        }) {}
  ~TypedDuringWait() {
    if (thread_.joinable()) thread_.join();
  }
  TypedDuringWait(const TypedDuringWait&) = delete;
  TypedDuringWait& operator=(const TypedDuringWait&) = delete;

  [[nodiscard]] bool saw_echo_off() {
    thread_.join();
    return saw_echo_off_;
  }

 private:
  bool saw_echo_off_ = false;
  std::thread thread_;
};

TEST(LineModeKeyboard, KeysAreTheBytesOfAHandedOverLineEndedByEnter) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  EXPECT_FALSE(keyboard.KeyWaiting());
  pty.Type(
      "1\x7f"
      "7\r");
  ASSERT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), Key::Character('7'));
  EXPECT_EQ(keyboard.ReadKey(), kEnter) << "the line feed the terminal made of Enter";
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST(LineModeKeyboard, AWaitEndsOnlyAtALineTypedAfterItBegan) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  pty.Type("12\r");
  {
    TypedDuringWait typed(pty, "x\r");
    EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kKeyDown);
    EXPECT_TRUE(typed.saw_echo_off());
  }
  EXPECT_TRUE(pty.Echoing()) << "the echo is given back after the wait";
  EXPECT_EQ(pty.Shown(), "12\r\n") << "only the line typed before the wait was echoed";
  // Both lines stay typed ahead, in their order.
  for (const Key expected :
       {Key::Character('1'), Key::Character('2'), kEnter, Key::Character('x'), kEnter}) {
    EXPECT_EQ(keyboard.ReadKey(), expected);
  }
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST(LineModeKeyboard, TheEndOfFileKeyEndsAWaitAndIsCtrlD) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  {
    TypedDuringWait typed(pty, "\x04");
    EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kKeyDown);
    EXPECT_TRUE(typed.saw_echo_off());
  }
  EXPECT_EQ(keyboard.ReadKey(), Key::Character(4));
  EXPECT_FALSE(keyboard.KeyWaiting()) << "the terminal is still there after it";
}

TEST(LineModeKeyboard, AReadWaitsUnechoedForALine) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  TypedDuringWait typed(pty, "k\r");
  EXPECT_EQ(keyboard.ReadKey(), Key::Character('k'));
  EXPECT_TRUE(typed.saw_echo_off());
  EXPECT_TRUE(pty.Echoing());
  EXPECT_EQ(pty.Shown(), "");
}

TEST(LineModeKeyboard, DiscardDropsHandedOverLinesAndTheLineBegun) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  pty.Type("1\r");
  ASSERT_TRUE(keyboard.KeyWaiting());
  pty.Type("23");
  ASSERT_EQ(pty.Shown(), "1\r\n23") << "the terminal has the line begun";
  keyboard.DiscardTypeAhead();
  EXPECT_FALSE(keyboard.KeyWaiting());
  pty.Type("4\r");
  EXPECT_EQ(keyboard.ReadKey(), Key::Character('4'));
}

TEST(LineModeKeyboard, ATerminalThatHasGoneAwayIsReportedLostAtOnce) {
  LinePty pty;
  LineModeKeyboard keyboard(pty.device());
  pty.CloseController();
  EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kTerminalLost);
  EXPECT_EQ(keyboard.ReadKey(), Key::Named(KeyName::kTerminalLost));
  EXPECT_EQ(keyboard.ReadKey(), Key::Named(KeyName::kTerminalLost));
  EXPECT_FALSE(keyboard.KeyWaiting());
}

}  // namespace
}  // namespace tevlan
