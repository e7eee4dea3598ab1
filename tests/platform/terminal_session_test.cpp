// SPDX-License-Identifier: MIT

// These tests check that the terminal is given back on every way out. A child process takes a
// pseudo-terminal as its terminal, and the test ends it in each way and looks at the terminal
// afterwards.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "terminal_internals/terminal_mode.hpp"
#include "terminal_internals/terminal_output.hpp"
#include "terminal_internals/terminal_screen.hpp"
#include "terminal_internals/terminal_session.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kReady = "ready";
constexpr std::string_view kResized = "resized";
constexpr std::string_view kCursorBack = "\x1b[0 q\x1b[?25h";

enum class ChildEnd {
  kWhenSignalled,    // waits for signals, telling of each change of size and redraw asked for
  kOnItsOwn,         // ends normally after a while
  kFaultWhenHeld,    // at a typed key, a fault while the signals are held
  kOwnFaultHandler,  // has a handler of its own for SIGSEGV from before the session
  kRestoreFails,     // closes the session after its terminal has gone from its descriptors
  kStackOverflow,    // at a typed key, runs out of stack
};

constexpr std::string_view kRedraw = "redraw";
constexpr std::string_view kOwnHandler = "own handler";
constexpr int kOwnHandlerExitCode = 3;
constexpr int kRefusedExitCode = 4;

void OwnFaultHandler(int /*signal_number*/) {
  WriteToTerminal(STDOUT_FILENO, kOwnHandler);
  _exit(kOwnHandlerExitCode);
}

// Overflow calls itself until the stack has no room left. Each call keeps a page of its own and
// reads it after the next call returns, so that the compiler can neither drop the frames nor turn
// the calls into a loop; the depth that ends it is never reached.
std::size_t Overflow(std::size_t depth) {
  if (depth == std::numeric_limits<std::size_t>::max()) return 0;
  std::array<volatile char, 4096> page{};
  page[depth % page.size()] = static_cast<char>(depth);
  return Overflow(depth + 1) + static_cast<std::size_t>(page[(depth * 7) % page.size()]);
}

// The child is the run's side. It sets its terminal in the run's mode and a cursor shape, and then
// goes on as `end` says. It runs in a process group of its own, whose parent is in another group of
// the session, so that a stop stops it.
[[noreturn]] void RunChild(int device, ChildEnd end, int ignored_signal) {
  setpgid(0, 0);
  dup2(device, STDIN_FILENO);
  dup2(device, STDOUT_FILENO);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (ignored_signal != 0) std::signal(ignored_signal, SIG_IGN);
  if (end == ChildEnd::kOwnFaultHandler) std::signal(SIGSEGV, OwnFaultHandler);
  {
    const std::unique_ptr<TerminalSession> session = TerminalSession::Open();
    if (!session) _exit(2);
    TerminalScreen screen(STDOUT_FILENO, Vt100Subset(), session->display_state());
    screen.SetCursorShape(CursorShape::kHalfBlock);
    screen.Flush();
    WriteToTerminal(STDOUT_FILENO, kReady);
    if (end == ChildEnd::kOnItsOwn) {
      std::this_thread::sleep_for(300ms);
    } else if (end == ChildEnd::kRestoreFails) {
      const int nothing = open("/dev/null", O_RDWR);
      dup2(nothing, STDIN_FILENO);
      dup2(nothing, STDOUT_FILENO);
      try {
        session->Close();
      } catch (const TerminalRefused& refused) {
        _exit(refused.code().value() == ENOTTY ? kRefusedExitCode : 1);
      }
    } else if (end == ChildEnd::kStackOverflow) {
      char key = 0;
      while (read(STDIN_FILENO, &key, 1) != 1) {
      }
      WriteToTerminal(STDOUT_FILENO, std::to_string(Overflow(0)));
    } else if (end == ChildEnd::kFaultWhenHeld) {
      char key = 0;
      while (read(STDIN_FILENO, &key, 1) != 1) {
      }
      const TerminalSignals::Held held;
      raise(SIGILL);
      WriteToTerminal(STDOUT_FILENO, "survived the fault");
    } else {
      for (;;) {
        pause();
        if (session->display_state().size_changed.exchange(false)) {
          WriteToTerminal(STDOUT_FILENO, kResized);
        }
        if (session->display_state().redraw_needed.exchange(false)) {
          WriteToTerminal(STDOUT_FILENO, kRedraw);
        }
      }
    }
  }
  _exit(0);
}

// A sanitizer's run-time takes some faults for its own reports, and the session leaves them to it.
bool HandledByTheRunTime(int signal_number) {
  struct sigaction found {};
  sigaction(signal_number, nullptr, &found);
  return (found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL;
}

// EndingSignals gives every signal whose standard action ends the process and that the session
// routes, with the real-time ones stood for by the first and the last.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGQUIT, SIGINT, SIGUSR1, SIGUSR2,  SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO,   SIGRTMIN, SIGRTMAX,
                              SIGSEGV,   SIGBUS,  SIGILL,  SIGFPE, SIGABRT, SIGSYS,   SIGTRAP};
  // Each architecture has its own few more (x86 and ARM the stack fault, MIPS the emulator trap).
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
  // The user-mode emulator has no host signal left over to carry its guest's highest real-time
  // signal, so under it that one is never delivered.
  if (TEVLAN_UNDER_EMULATOR) std::erase(signals, SIGRTMAX);
  return signals;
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
    if (pid == 0) RunChild(pty.device(), end, ignored_signal);
  }
  ~Child() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // TypeUnread types a line the run never reads, and gives true when the terminal holds it unread.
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
  // WaitForStop gives the signal that stopped the child, or 0 when it ended instead.
  [[nodiscard]] int WaitForStop() const {
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    return WIFSTOPPED(status) ? WSTOPSIG(status) : 0;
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
  for (const int signal_number : EndingSignals()) {
    SCOPED_TRACE(strsignal(signal_number));
    if (HandledByTheRunTime(signal_number)) continue;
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
  // The child is still there to answer, and the change of size is reported.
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

namespace tevlan {
namespace {

// The terminal, lent to the shell for the stop, has its found settings and none of the run's unread
// input. The continue takes the run's mode again, keeps what was typed meanwhile and asks the
// screen to draw itself anew.
TEST(TerminalSession, AStopLendsTheTerminalAndAContinueTakesItBack) {
  Child child(0, ChildEnd::kWhenSignalled);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  ASSERT_TRUE(child.TypeUnread());
  kill(child.pid, SIGTSTP);
  ASSERT_EQ(child.WaitForStop(), SIGTSTP);
  EXPECT_TRUE(child.ModeIsBack());
  EXPECT_EQ(child.Unread(), 0) << "the shell would read what the run has not";
  EXPECT_EQ(child.pty.Sent(), std::string("\x18").append(kCursorBack));

  const std::string_view typed_while_stopped = "def\r";
  ASSERT_EQ(write(child.pty.controller(), typed_while_stopped.data(), typed_while_stopped.size()),
            4);
  // The terminal takes keys in on its own time, and under the found settings these four.
  for (int wait = 0; wait < 100 && child.Unread() != 4; ++wait)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(child.Unread(), 4);
  kill(child.pid, SIGCONT);
  // The terminal echoes under the found settings, and then the child reports.
  EXPECT_EQ(child.pty.Sent(), std::string("def\r\n").append(kRedraw));
  EXPECT_FALSE(child.ModeIsBack()) << "the run's mode was not taken again";
  EXPECT_EQ(child.Unread(), 4);

  kill(child.pid, SIGTERM);
  EXPECT_EQ(WTERMSIG(child.Wait()), SIGTERM);
  EXPECT_TRUE(child.ModeIsBack());
}

TEST(TerminalSession, ARestoreThatTheTerminalRefusesIsReported) {
  Child child(0, ChildEnd::kRestoreFails);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kRefusedExitCode);
}

// The keys are on one terminal and the screen on another, whose other side then goes, so at the
// next continue the screen's terminal refuses the run's settings. The signal handler ends the run
// as the program would, with the keys' terminal given back and one line on standard error.
TEST(TerminalSession, ATerminalThatRefusesItsSettingsAtAContinueEndsTheRunWithOneLine) {
  testing_terminal::PseudoTerminal keys(25, 80);
  termios cooked{};
  tcgetattr(keys.device(), &cooked);
  cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tcsetattr(keys.device(), TCSANOW, &cooked);
  tcgetattr(keys.device(), &cooked);
  ::tevlan::testing::PseudoTerminalPair screen(25, 80);
  int error_pipe[2];
  ASSERT_EQ(pipe(error_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // The screen's terminal hangs up only when no one holds its other side.
    screen.CloseController();
    close(error_pipe[0]);
    dup2(keys.device(), STDIN_FILENO);
    dup2(screen.device(), STDOUT_FILENO);
    dup2(error_pipe[1], STDERR_FILENO);
    const std::unique_ptr<TerminalSession> session = TerminalSession::Open();
    if (!session || session->KeysAndScreenShareTerminal()) _exit(2);
    WriteToTerminal(STDOUT_FILENO, kReady);
    for (;;)
      pause();
  }
  close(error_pipe[1]);
  std::string drawn;
  std::array<char, 256> chunk{};
  while (!drawn.ends_with(kReady)) {
    pollfd readable{screen.controller(), POLLIN, 0};
    ASSERT_GT(poll(&readable, 1, 5000), 0) << "the run did not get ready";
    const ssize_t got = read(screen.controller(), chunk.data(), chunk.size());
    ASSERT_GT(got, 0);
    drawn.append(chunk.data(), static_cast<std::size_t>(got));
  }
  screen.CloseController();
  kill(pid, SIGCONT);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string error;
  while (true) {
    const ssize_t got = read(error_pipe[0], chunk.data(), chunk.size());
    if (got <= 0) break;
    error.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(error_pipe[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(error, "tevlan: the terminal refuses the settings the run needs\n");
  termios now{};
  tcgetattr(keys.device(), &now);
  EXPECT_EQ(now.c_lflag, cooked.c_lflag) << "the keys' terminal was not given back";
}

// A fault that was held off would end the process at once by its standard action, with no restore,
// so a fault is never held off.
TEST(TerminalSession, AFaultIsNeverHeldOff) {
  Child child(0, ChildEnd::kFaultWhenHeld);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  ASSERT_EQ(write(child.pty.controller(), "k", 1), 1);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGILL);
  EXPECT_TRUE(child.ModeIsBack());
  EXPECT_EQ(child.pty.Sent(), std::string("\x18").append(kCursorBack));
}

// The handler that gives the terminal back runs on a stack of its own, so that it still runs when
// the fault is the stack's own overflow.
TEST(TerminalSession, AStackOverflowRestoresTheTerminalAndEndsBySigsegv) {
  if (HandledByTheRunTime(SIGSEGV)) GTEST_SKIP() << "the sanitizer's run-time reports the overflow";
  Child child(0, ChildEnd::kStackOverflow);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  ASSERT_FALSE(child.ModeIsBack()) << "the run's mode is in force";
  ASSERT_EQ(write(child.pty.controller(), "k", 1), 1);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_TRUE(child.ModeIsBack());
  EXPECT_EQ(child.pty.Sent(), std::string("\x18").append(kCursorBack));
}

TEST(TerminalSession, AFaultHandlerInstalledBeforeTheSessionKeepsTheFault) {
  Child child(0, ChildEnd::kOwnFaultHandler);
  ASSERT_TRUE(EndsWith(child.pty.Sent(), kReady));
  kill(child.pid, SIGSEGV);
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kOwnHandlerExitCode);
  EXPECT_EQ(child.pty.Sent(), kOwnHandler);
}

// A child tells in its exit code what a session finds on the standard descriptors.
enum SessionFinding : std::uint8_t {
  kKeysOnInput = 1,       // the keys are read from descriptor 0
  kScreenOnOutput = 2,    // the screen is drawn on descriptor 1
  kOneTerminal = 4,       // keys and screen are one terminal
  kInputClosedAfter = 8,  // descriptor 0 is closed once the session has ended
  kKeysOnOutput = 16,     // the keys are read from descriptor 1
  kScreenOnInput = 32,    // the screen is drawn on descriptor 0
};

// SessionFindings puts `input` and `output` on descriptors 0 and 1 (-1 leaves one closed;
// `output_write_only` opens the output anew by name, write only), then opens and ends a session.
int SessionFindings(int input, int output, bool output_write_only = false) {
  const pid_t child = fork();
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const char* const output_name = ttyname(output);
  if (input < 0) {
    close(STDIN_FILENO);
  } else {
    dup2(input, STDIN_FILENO);
  }
  if (output_write_only && output_name != nullptr) {
    const int reopened = open(output_name, O_WRONLY | O_NOCTTY);
    dup2(reopened, STDOUT_FILENO);
    close(reopened);
  } else {
    dup2(output, STDOUT_FILENO);
  }
  int findings = 0;
  {
    const std::unique_ptr<TerminalSession> session = TerminalSession::Open();
    if (!session) _exit(0);
    if (session->key_fd() == STDIN_FILENO) findings |= kKeysOnInput;
    if (session->screen_fd() == STDOUT_FILENO) findings |= kScreenOnOutput;
    if (session->key_fd() == STDOUT_FILENO) findings |= kKeysOnOutput;
    if (session->screen_fd() == STDIN_FILENO) findings |= kScreenOnInput;
    if (session->KeysAndScreenShareTerminal()) findings |= kOneTerminal;
  }
  if (fcntl(STDIN_FILENO, F_GETFD) < 0) findings |= kInputClosedAfter;
  _exit(findings);
}

// Keys and screen are one terminal only where both are and they are the same.
TEST(TerminalSession, FindsWhetherKeysAndScreenAreOneTerminal) {
  const testing_terminal::PseudoTerminal first(25, 80);
  const testing_terminal::PseudoTerminal second(25, 80);
  const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(nowhere, 0);
  EXPECT_EQ(SessionFindings(first.device(), first.device()),
            kKeysOnInput | kScreenOnOutput | kOneTerminal);
  EXPECT_EQ(SessionFindings(first.device(), second.device()), kKeysOnInput | kScreenOnOutput)
      << "two terminals";
  // The screen is drawn through standard input and the keys are read through standard output,
  // because each descriptor open for both is used as it is.
  EXPECT_EQ(SessionFindings(first.device(), nowhere), kKeysOnInput | kScreenOnInput | kOneTerminal);
  EXPECT_EQ(SessionFindings(nowhere, first.device()),
            kKeysOnOutput | kScreenOnOutput | kOneTerminal);
  // With standard input closed, the keys' terminal, opened anew for reading, is not put on
  // descriptor 0, which would make it standard input, so descriptor 0 stays closed.
  EXPECT_EQ(SessionFindings(-1, first.device(), true),
            kScreenOnOutput | kOneTerminal | kInputClosedAfter);
  close(nowhere);
}

// While they are held, the signals whose handlers work on the terminal wait. The faults, and the
// stops that the run's own use of the terminal brings, never do.
TEST(TerminalSignals, HoldsOffTheSignalsWhoseHandlersWorkOnTheTerminal) {
  sigset_t before;
  sigprocmask(SIG_BLOCK, nullptr, &before);
  {
    const TerminalSignals::Held held;
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    std::vector<int> held_off = {SIGTERM,  SIGINT,  SIGHUP,  SIGRTMIN,
                                 SIGRTMAX, SIGTSTP, SIGCONT, SIGWINCH};
    // The emulator cannot carry its guest's highest real-time signal, nor block it.
    if (TEVLAN_UNDER_EMULATOR) std::erase(held_off, SIGRTMAX);
    for (const int signal : held_off) {
      EXPECT_EQ(sigismember(&now, signal), 1) << strsignal(signal);
    }
    for (const int let_through : {SIGSEGV, SIGILL, SIGABRT, SIGTTIN, SIGTTOU}) {
      EXPECT_EQ(sigismember(&now, let_through), 0) << strsignal(let_through);
    }
  }
  sigset_t after;
  sigprocmask(SIG_BLOCK, nullptr, &after);
  for (int number = 1; number < NSIG; ++number) {
    EXPECT_EQ(sigismember(&after, number), sigismember(&before, number)) << strsignal(number);
  }
}

// Enter typed under the found settings arrived as a line feed only where they turned a
// carriage return into one and did not drop it first.
TEST(TerminalMode, TellsWhetherTheFoundSettingsMadeEnterALineFeed) {
  struct Case {
    tcflag_t input_flags;
    bool enter_as_line_feed;
  };
  for (const Case c : {Case{ICRNL, true}, Case{0, false}, Case{ICRNL | IGNCR, false},
                       Case{IGNCR, false}, Case{INLCR, false}}) {
    SCOPED_TRACE(c.input_flags);
    const testing_terminal::PseudoTerminal pty(25, 80);
    termios settings{};
    tcgetattr(pty.device(), &settings);
    settings.c_iflag = c.input_flags;
    tcsetattr(pty.device(), TCSANOW, &settings);
    const std::optional<TerminalMode> mode =
        TerminalMode::Enter(pty.device(), {.keys = true, .drawing = true});
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->found_enter_as_line_feed(), c.enter_as_line_feed);
    EXPECT_TRUE(mode->Restore(UnreadInput::kKeep));
  }
}

// Unread input is dropped at the end only from the terminal that the keys come from, so another one
// that the run only draws on keeps what was typed there.
TEST(TerminalMode, TheRestoreDropsUnreadInputOnlyWhereTheKeysAreRead) {
  struct Case {
    bool keys;
    UnreadInput unread;
    int left;
  };
  for (const Case c : {Case{true, UnreadInput::kDrop, 0}, Case{true, UnreadInput::kKeep, 3},
                       Case{false, UnreadInput::kDrop, 3}}) {
    SCOPED_TRACE(std::string(c.keys ? "keys" : "screen only") +
                 (c.unread == UnreadInput::kDrop ? ", dropped" : ", kept"));
    const testing_terminal::PseudoTerminal pty(25, 80);
    const std::optional<TerminalMode> mode =
        TerminalMode::Enter(pty.device(), {.keys = c.keys, .drawing = true});
    ASSERT_TRUE(mode);
    ASSERT_EQ(write(pty.controller(), "abc", 3), 3);
    int queued = 0;
    for (int wait = 0; wait < 100 && queued < 3; ++wait) {
      std::this_thread::sleep_for(5ms);
      ioctl(pty.device(), FIONREAD, &queued);
    }
    ASSERT_EQ(queued, 3);
    EXPECT_TRUE(mode->Restore(c.unread));
    ioctl(pty.device(), FIONREAD, &queued);
    EXPECT_EQ(queued, c.left);
  }
}

// The compiler may call the atomic variables that the signal handlers touch only "sometimes
// lock-free" (32-bit ARM without atomic instructions); the running program must find each of
// them lock-free, or a handler could wait for a lock that the code it interrupted holds.
TEST(TerminalSession, TheAtomicsThatTheSignalHandlersTouchTakeNoLock) {
  const TerminalDisplayState display;
  const std::atomic<std::uint8_t> hold{0};
  const std::atomic<SignalledTerminal*> routed{nullptr};
  const std::array<std::pair<const char*, bool>, 5> cases = {{
      {"the size change flag", display.size_changed.is_lock_free()},
      {"the redraw flag", display.redraw_needed.is_lock_free()},
      {"the lent flag", display.lent.is_lock_free()},
      {"the hold of the settings", hold.is_lock_free()},
      {"the terminal the signals are routed to", routed.is_lock_free()},
  }};
  for (const auto& [name, lock_free] : cases) {
    EXPECT_TRUE(lock_free) << name;
  }
}

}  // namespace
}  // namespace tevlan
