// SPDX-License-Identifier: MIT

// These tests run the real program on a pseudo-terminal while the system deals with it: signals
// that end it, a stop and a continue as a shell's job control gives them, in the foreground and in
// the background, and a terminal that refuses the run's settings. After each, the terminal is as
// the program found it, or the run goes on as if nothing had happened.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "pty_terminal.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorLook;
using ::tevlan::testing::milliseconds;
using ::tevlan::testing::Placement;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::SettingsText;

constexpr tcflag_t kLineDiscipline = ICANON | ECHO | ISIG;

// A step types keys, and then waits for the row that shows they have been taken (with no row, the
// run ends).
struct Step {
  std::string keys;
  int row = 0;
  std::string text;
};

// The typical dialogue has its last answer typed in two halves ("5." and "0"). Its steps go up to
// the first half, then through the rest of the answers, the first key wait, the second and the end.
const std::vector<Step> kDialogue = {
    {"2\r2\r1\r3\r1\r3\r", 7, "b?"}, {"5.", 7, "b? 5."}, {"0\r", 10, " 0  2.5  3.5"},
    {"x", 14, " 0  1  1.4"},         {"y", 0, ""},
};
constexpr std::size_t kHalfAnswerTyped = 2;  // steps taken when half an answer stands typed
constexpr std::size_t kInFirstKeyWait = 3;   // steps taken when the first key wait waits

void AwaitFirstPrompt(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }))
      << "no first prompt; row 1: " << terminal.Row(1);
  ASSERT_TRUE(terminal.WaitUntilQuiet());
}

void Take(PtyTerminal& terminal, const Step& step) {
  terminal.Type(step.keys);
  if (step.row == 0) {
    ASSERT_EQ(terminal.WaitForExit(), 0);
    return;
  }
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(step.row) == step.text; }))
      << "row " << step.row << " is \"" << terminal.Row(step.row) << "\", not \"" << step.text
      << "\"";
  ASSERT_TRUE(terminal.WaitUntilQuiet());
}

void TakeEach(PtyTerminal& terminal, std::span<const Step> steps) {
  for (const Step& step : steps) {
    Take(terminal, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// UninterruptedScreen gives the final screen of the dialogue taken without a pause.
std::vector<std::string> UninterruptedScreen() {
  PtyTerminal terminal(TEVLAN_BINARY);
  AwaitFirstPrompt(terminal);
  TakeEach(terminal, kDialogue);
  return terminal.Rows();
}

class TerminalSignalRun : public ::testing::Test {
 protected:
  void Start(PtyOptions options = {}) {
    terminal_ = std::make_unique<PtyTerminal>(TEVLAN_BINARY, std::move(options));
    AwaitFirstPrompt(t());
  }

  PtyTerminal& t() { return *terminal_; }

  // These take the dialogue's first `count` steps, or its steps from `first` on to the end.
  void TakeFirstSteps(std::size_t count) { TakeEach(t(), std::span(kDialogue).first(count)); }
  void TakeStepsFrom(std::size_t first) { TakeEach(t(), std::span(kDialogue).subspan(first)); }

  void ExpectSettingsAsAtStart(const termios& settings) {
    EXPECT_EQ(SettingsText(settings), SettingsText(t().settings_at_start()));
  }

  void ExpectScreen(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(PtyTerminal::kRows));
    for (int row = 1; row <= PtyTerminal::kRows; ++row) {
      EXPECT_EQ(t().Row(row), rows[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
  }

  std::unique_ptr<PtyTerminal> terminal_;
};

// --- Signals that end the process -----------------------------------------------------------

struct EndingSignal {
  const char* name;
  int number;
};

void PrintTo(const EndingSignal& signal, std::ostream* os) {
  *os << signal.name;
}

std::vector<EndingSignal> EndingSignals() {
  std::vector<EndingSignal> signals = {
      {"INT", SIGINT},     {"TERM", SIGTERM},   {"HUP", SIGHUP},   {"QUIT", SIGQUIT},
      {"USR1", SIGUSR1},   {"USR2", SIGUSR2},   {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM},
      {"PROF", SIGPROF},   {"XCPU", SIGXCPU},   {"PWR", SIGPWR},   {"IO", SIGIO},
      {"RTMIN", SIGRTMIN}, {"RTMAX", SIGRTMAX}, {"SEGV", SIGSEGV}, {"BUS", SIGBUS},
      {"ILL", SIGILL},     {"FPE", SIGFPE},     {"ABRT", SIGABRT}, {"SYS", SIGSYS},
      {"TRAP", SIGTRAP}};
  // Each architecture has its own few more (x86 and ARM the stack fault, MIPS the emulator trap).
#ifdef SIGSTKFLT
  signals.push_back({"STKFLT", SIGSTKFLT});
#endif
#ifdef SIGEMT
  signals.push_back({"EMT", SIGEMT});
#endif
  // The user-mode emulator has no host signal left over to carry its guest's highest real-time
  // signal, so under it that one is never delivered.
  if (TEVLAN_UNDER_EMULATOR) {
    std::erase_if(signals, [](const EndingSignal& s) { return s.number == SIGRTMAX; });
  }
  return signals;
}

// Standing says where the run stands when the signal comes, by the steps of the dialogue taken.
struct Standing {
  const char* name;
  std::size_t steps;
};

void PrintTo(const Standing& standing, std::ostream* os) {
  *os << standing.name;
}

class TerminalEndingSignal
    : public TerminalSignalRun,
      public ::testing::WithParamInterface<std::tuple<EndingSignal, Standing>> {};

TEST_P(TerminalEndingSignal, GivesTheTerminalBackAndEndsByTheSignal) {
  const auto& [signal, standing] = GetParam();
  // The program is built as this test is, so where a sanitizer's run-time has taken a fault for its
  // own report, the program leaves it to it.
  struct sigaction found {};
  sigaction(signal.number, nullptr, &found);
  if ((found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL) {
    GTEST_SKIP() << "the run-time has a handler of its own for SIG" << signal.name;
  }
  Start();
  ASSERT_FALSE(HasFatalFailure());
  TakeFirstSteps(standing.steps);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(SettingsText(t().CurrentSettings()), SettingsText(t().settings_at_start()));
  // At a prompt the cursor is an underline, and in a key wait it is hidden.
  ASSERT_TRUE(!t().CursorVisible() || t().CursorShape() == CursorLook::kUnderline);

  t().Signal(signal.number);
  ASSERT_TRUE(t().WaitForExit().has_value()) << "still running";
  EXPECT_TRUE(t().signalled());
  EXPECT_EQ(t().end_signal(), signal.number);
  ASSERT_TRUE(t().settings_at_exit().has_value());
  ExpectSettingsAsAtStart(*t().settings_at_exit());
  EXPECT_TRUE(t().CursorVisible());
  EXPECT_EQ(t().CursorShape(), CursorLook::kBlock) << "the terminal's own cursor";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalEndingSignal,
    ::testing::Combine(::testing::ValuesIn(EndingSignals()),
                       ::testing::Values(Standing{"at_a_prompt", kHalfAnswerTyped},
                                         Standing{"in_a_key_wait", kInFirstKeyWait})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The signals are ignored as nohup leaves SIGHUP, and a shell without job control SIGINT and
// SIGQUIT for a job in the background; SIGTSTP ignored keeps the run from stopping.
TEST_F(TerminalSignalRun, SignalsIgnoredAtTheStartStayIgnored) {
  const std::vector<int> ignored = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGTSTP};
  Start({.input = {}, .placement = Placement::kForegroundJob, .ignored_signals = ignored});
  ASSERT_FALSE(HasFatalFailure());
  TakeFirstSteps(kHalfAnswerTyped);
  ASSERT_FALSE(HasFatalFailure());
  for (const int signal_number : ignored)
    t().Signal(signal_number);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(200)}));
  EXPECT_TRUE(t().Running());
  EXPECT_FALSE(t().Stopped());
  TakeStepsFrom(kHalfAnswerTyped);
}

// --- Stop and continue -------------------------------------------------------------------------

// The shell's messages after a stop and its "fg" are enough lines to scroll the program's screen
// off the terminal.
std::string ShellLinesAfterStop() {
  return std::string("\n[1]+  Stopped                 tevlan") + std::string(24, '\n') +
         "$ fg\ntevlan\n";
}

// A shell's line editor sets its own keys and no echo while it reads a command.
termios ShellLineEditing(termios settings) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  return settings;
}

class TerminalStop : public TerminalSignalRun, public ::testing::WithParamInterface<Standing> {};

TEST_P(TerminalStop, LendsTheTerminalAndTheRunGoesOnWhenContinued) {
  const std::vector<std::string> uninterrupted = UninterruptedScreen();
  ASSERT_FALSE(HasFatalFailure());

  Start({.input = {}, .placement = Placement::kForegroundJob});
  ASSERT_FALSE(HasFatalFailure());
  TakeFirstSteps(GetParam().steps);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> before = t().Rows();
  const auto cursor = t().Cursor();
  const bool cursor_visible = t().CursorVisible();

  t().Signal(SIGTSTP);
  ASSERT_TRUE(t().WaitFor([&] { return t().Stopped(); })) << "did not stop";
  ASSERT_TRUE(t().WaitUntilQuiet());
  ExpectSettingsAsAtStart(t().CurrentSettings());
  EXPECT_TRUE(t().CursorVisible());
  EXPECT_EQ(t().CursorShape(), CursorLook::kBlock);

  // The shell reports the stop, reads "fg" and continues its job in cooked mode.
  t().ShellWrites(ShellLinesAfterStop());
  t().SetSettings(ShellLineEditing(t().settings_at_start()));
  t().SetSettings(t().settings_at_start());
  t().Signal(SIGCONT);
  ASSERT_TRUE(t().WaitFor([&] { return t().Rows() == before; })) << "the screen was not redrawn";
  ASSERT_TRUE(t().WaitUntilQuiet());
  ExpectScreen(before);
  EXPECT_EQ(t().Cursor(), cursor);
  EXPECT_EQ(t().CursorVisible(), cursor_visible);
  EXPECT_EQ(t().CurrentSettings().c_lflag & kLineDiscipline, 0U) << "the run's mode not taken";
  EXPECT_TRUE(t().Running());
  EXPECT_FALSE(t().Stopped());

  TakeStepsFrom(GetParam().steps);
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(uninterrupted);
  ASSERT_TRUE(t().settings_at_exit().has_value());
  ExpectSettingsAsAtStart(*t().settings_at_exit());
}

INSTANTIATE_TEST_SUITE_P(Stands, TerminalStop,
                         ::testing::Values(Standing{"at_a_prompt_with_half_an_answer",
                                                    kHalfAnswerTyped},
                                           Standing{"in_a_key_wait", kInFirstKeyWait}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run continued in the background ("bg") leaves the terminal as the shell has it and waits
// without working. Its next read, woken by a command typed for the shell, stops it again (SIGTTIN).
// Brought to the foreground ("fg"), it takes the terminal and draws the screen anew, although the
// bytes that woke it are gone to the shell.
TEST_F(TerminalSignalRun, ContinuedInTheBackgroundLeavesTheTerminalAloneUntilTheForeground) {
  const std::vector<std::string> uninterrupted = UninterruptedScreen();
  ASSERT_FALSE(HasFatalFailure());

  Start({.input = {}, .placement = Placement::kForegroundJob});
  ASSERT_FALSE(HasFatalFailure());
  TakeFirstSteps(kHalfAnswerTyped);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> before = t().Rows();
  t().Signal(SIGTSTP);
  ASSERT_TRUE(t().WaitFor([&] { return t().Stopped(); })) << "did not stop";
  ASSERT_TRUE(t().WaitUntilQuiet());

  ASSERT_TRUE(t().MoveForeground(false));
  const termios shell = ShellLineEditing(t().settings_at_start());
  t().SetSettings(shell);
  const std::size_t written_before = t().bytes_written();
  t().Signal(SIGCONT);
  ASSERT_TRUE(t().WaitFor([&] { return !t().Stopped(); }));
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(200)}));
  EXPECT_TRUE(t().Running());
  EXPECT_FALSE(t().Stopped()) << "touched the terminal from the background";
  EXPECT_EQ(SettingsText(t().CurrentSettings()), SettingsText(shell));
  EXPECT_EQ(t().bytes_written(), written_before) << "drew from the background";
  // A change of size told to the job itself in the background is no reason to draw either.
  t().Resize(20, 80);
  t().Signal(SIGWINCH);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(200)}));
  EXPECT_EQ(t().bytes_written(), written_before) << "drew after a resize in the background";
  t().Resize(PtyTerminal::kRows, PtyTerminal::kColumns);

  t().Type("ls\r");
  ASSERT_TRUE(t().WaitFor([&] { return t().Stopped(); })) << "read from the background";
  EXPECT_EQ(t().ShellReads(), "ls\n");
  EXPECT_EQ(SettingsText(t().CurrentSettings()), SettingsText(shell));
  EXPECT_EQ(t().bytes_written(), written_before);

  t().ShellWrites(ShellLinesAfterStop());
  t().SetSettings(t().settings_at_start());
  ASSERT_TRUE(t().MoveForeground(true));
  t().Signal(SIGCONT);
  ASSERT_TRUE(t().WaitFor([&] { return t().Rows() == before; })) << "the screen was not redrawn";
  // A key typed before the run's mode is back would meet the shell's settings.
  ASSERT_TRUE(t().WaitFor([&] { return (t().CurrentSettings().c_lflag & kLineDiscipline) == 0; }));
  TakeStepsFrom(kHalfAnswerTyped);
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(uninterrupted);
  ASSERT_TRUE(t().settings_at_exit().has_value());
  ExpectSettingsAsAtStart(*t().settings_at_exit());
}

// --- A terminal that refuses the run's settings ------------------------------------------------

// A shell that has gone left this job behind in the background, and the terminal refuses it its
// settings (EIO). The run ends at once with one line on standard error, reads nothing and leaves
// the keys typed ahead where they were.
TEST_F(TerminalSignalRun, ATerminalThatRefusesTheRunsModeEndsTheRunWith255) {
  if (TEVLAN_UNDER_EMULATOR) {
    GTEST_SKIP() << "under the user-mode emulator the terminal's refusal does not reach the "
                    "program, which then does not end";
  }
  terminal_ = std::make_unique<PtyTerminal>(
      TEVLAN_BINARY,
      PtyOptions{.input = {}, .placement = Placement::kOrphanedBackground, .typed_ahead = "2\r"});
  EXPECT_EQ(t().WaitForExit(), 255);
  EXPECT_FALSE(t().signalled());
  // The terminal echoes the keys, and then the line follows.
  EXPECT_EQ(t().written(),
            "2\r\ntevlan: the terminal refuses the settings the run needs: Input/output error\r\n");
  ASSERT_TRUE(t().settings_at_exit().has_value());
  ExpectSettingsAsAtStart(*t().settings_at_exit());
  EXPECT_EQ(t().unread_at_exit(), 2) << "the typed-ahead line, 2 and its line feed";
}

// A run such as `tevlan 1</dev/tty`, whose output cannot be written, would run blind. Whatever the
// terminal's type, it ends at once with one line on standard error.
TEST_F(TerminalSignalRun, AReadOnlyTerminalAsStandardOutputEndsTheRunWith255) {
  for (const char* term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    terminal_ = std::make_unique<PtyTerminal>(
        TEVLAN_BINARY, PtyOptions{.input = {}, .term = term, .output_read_only = true});
    EXPECT_EQ(t().WaitForExit(), 255);
    EXPECT_EQ(t().written(),
              "tevlan: the terminal of standard output cannot be written: Bad file "
              "descriptor\r\n");
    ASSERT_TRUE(t().settings_at_exit().has_value());
    ExpectSettingsAsAtStart(*t().settings_at_exit());
  }
}

}  // namespace
}  // namespace tevlan
