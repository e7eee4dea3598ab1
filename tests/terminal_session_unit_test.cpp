// The terminal given back on every way out: a child process takes a pseudo-terminal as its
// terminal, and the test ends it in each way and looks at the terminal afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "terminal_output.hpp"
#include "terminal_screen.hpp"
#include "terminal_session.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kReady = "ready";
constexpr std::string_view kResized = "resized";
constexpr std::string_view kCursorBack = "\x1b[0 q\x1b[?25h";

enum class ChildEnd { kWhenSignalled, kOnItsOwn };

// The run's side: its terminal in the run's mode, a cursor shape set, and then either waiting
// for signals (telling of every change of size) or ending normally after a while.
[[noreturn]] void RunChild(int device, int ignored_signal, ChildEnd end) {
  dup2(device, STDIN_FILENO);
  dup2(device, STDOUT_FILENO);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (ignored_signal != 0) std::signal(ignored_signal, SIG_IGN);
  {
    const std::unique_ptr<TerminalSession> session = TerminalSession::Open();
    if (!session) _exit(2);
    TerminalScreen screen(STDOUT_FILENO, Vt100Subset(), session->display_state());
    screen.SetCursorShape(CursorShape::kHalfBlock);
    screen.Flush();
    WriteToTerminal(STDOUT_FILENO, kReady);
    if (end == ChildEnd::kOnItsOwn) {
      std::this_thread::sleep_for(300ms);
    } else {
      for (;;) {
        pause();
        if (session->display_state().size_changed.exchange(false)) {
          WriteToTerminal(STDOUT_FILENO, kResized);
        }
      }
    }
  }
  _exit(0);
}

struct Child {
  testing_terminal::PseudoTerminal pty{25, 80};
  termios cooked{};
  pid_t pid = -1;

  Child(int ignored_signal, ChildEnd end) {
    tcgetattr(pty.device(), &cooked);
    cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    tcsetattr(pty.device(), TCSANOW, &cooked);
    tcgetattr(pty.device(), &cooked);
    pid = fork();
    if (pid == 0) RunChild(pty.device(), ignored_signal, end);
  }
  ~Child() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Types a line the run never reads; true when the terminal holds it unread.
  [[nodiscard]] bool TypeUnread() const {
    const std::string_view line = "abc\r";
    if (write(pty.controller(), line.data(), line.size()) != 4) return false;
    std::this_thread::sleep_for(50ms);
    return Unread() == 4;
  }
  [[nodiscard]] int Unread() const {
    int count = -1;
    ioctl(pty.device(), FIONREAD, &count);
    return count;
  }
  [[nodiscard]] int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  [[nodiscard]] bool ModeIsBack() const {
    termios now{};
    tcgetattr(pty.device(), &now);
    return now.c_lflag == cooked.c_lflag && now.c_iflag == cooked.c_iflag &&
           now.c_oflag == cooked.c_oflag;
  }
};

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TerminalSession, ARequestToEndRestoresTheTerminalAndEndsAsTheSignalWould) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    Child child(0, ChildEnd::kWhenSignalled);
    ASSERT_EQ(child.pty.Sent(), std::string("\x1b[1;1H\x1b[2 q\x1b[?25h").append(kReady));
    ASSERT_FALSE(child.ModeIsBack()) << "the run's mode is in force";
    ASSERT_TRUE(child.TypeUnread());
    kill(child.pid, signal_number);
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(child.ModeIsBack());
    EXPECT_EQ(child.Unread(), 0) << "typed-ahead input reaches the shell";
    // A sequence the run was sending when the signal came is cancelled first.
    EXPECT_EQ(child.pty.Sent(), std::string("\x18").append(kCursorBack));
  }
}

TEST(TerminalSession, AChangeOfSizeIsNotedAndTheRunGoesOn) {
  Child child(0, ChildEnd::kWhenSignalled);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  kill(child.pid, SIGWINCH);
  EXPECT_EQ(child.pty.Sent(), kResized);
  kill(child.pid, SIGTERM);
  EXPECT_EQ(WTERMSIG(child.Wait()), SIGTERM);
  EXPECT_TRUE(child.ModeIsBack());
}

TEST(TerminalSession, ARequestToEndThatTheRunWasStartedToIgnoreStaysIgnored) {
  Child child(SIGHUP, ChildEnd::kWhenSignalled);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  kill(child.pid, SIGHUP);
  // Still there to answer: the change of size is reported.
  kill(child.pid, SIGWINCH);
  EXPECT_EQ(child.pty.Sent(), kResized);
  kill(child.pid, SIGTERM);
  EXPECT_EQ(WTERMSIG(child.Wait()), SIGTERM);
}

TEST(TerminalSession, ANormalEndRestoresTheTerminalAndDropsUnreadInput) {
  Child child(0, ChildEnd::kOnItsOwn);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  ASSERT_TRUE(child.TypeUnread());
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(child.ModeIsBack());
  EXPECT_EQ(child.Unread(), 0);
  EXPECT_EQ(child.pty.Sent(), kCursorBack);
}

}  // namespace
}  // namespace tevlan
