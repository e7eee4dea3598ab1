// SPDX-License-Identifier: MIT

// These tests run the real program on a terminal that cannot place its cursor (TERM=dumb, or no
// TERM at all). The dialogue is the transcript it would write to a file, the terminal's own line
// editing and echo do the typing, and Enter answers the key waits and the key prompt. They also
// check the clear of a run whose streams are both redirected, on the terminal it was started from.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <termios.h>

#include "pty_terminal.hpp"
#include "terminal_run_fixture.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::kTypicalAnswers;
using ::tevlan::testing::kTypicalScreen;
using ::tevlan::testing::kTypicalTranscript;
using ::tevlan::testing::milliseconds;
using ::tevlan::testing::Placement;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::Screen;
using ::tevlan::testing::SettingsText;
using ::tevlan::testing::TerminalRunFixture;

// The terminal's output processing, as found, turns each line feed the program writes into a
// carriage return and a line feed. Once that is undone, the bytes read as the program wrote them.
std::string WithoutAddedCarriageReturns(std::string bytes) {
  for (std::size_t at = bytes.find("\r\r\n"); at != std::string::npos;
       at = bytes.find("\r\r\n", at)) {
    bytes.erase(at, 1);
  }
  return bytes;
}

// On puts the program on a terminal of type `term`, with its streams on that terminal unless they
// are redirected.
PtyOptions On(std::optional<std::string> term) {
  PtyOptions options;
  options.term = std::move(term);
  return options;
}

class LineModeRun : public TerminalRunFixture {
 protected:
  // Start starts the program on a dumb terminal (or another TERM given in `options`).
  void Start(PtyOptions options = On("dumb")) { StartOn(std::move(options)); }

  // This checks that a key wait goes on through a typed character and ends at Enter.
  void EndKeyWaitWithEnter(const std::function<bool()>& waiting_done) {
    t().Type("x");
    ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
    EXPECT_FALSE(waiting_done()) << "a character without Enter ended the key wait";
    EXPECT_TRUE(t().Running());
    t().Type("\r");
  }

  // The terminal echoes a line as soon as it is typed, so each line waits for the program to
  // have answered the one before, as a user would.
  void TypeLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      t().Type(line);
      ASSERT_TRUE(t().WaitUntilQuiet());
    }
  }
};

class LineModeTerminal : public LineModeRun,
                         public ::testing::WithParamInterface<std::optional<std::string>> {};

// The terminal echoes each answer and its line end as it is typed, and the program writes the rest.
// Together they make the bytes of the redirected transcript, and the typical screen.
TEST_P(LineModeTerminal, TypicalRunReadsAsTheTranscript) {
  Start(On(GetParam()));
  ASSERT_FALSE(HasFatalFailure());
  const termios during = t().CurrentSettings();
  EXPECT_EQ(during.c_lflag & ISIG, 0U) << "Ctrl-C would be a signal";
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), t().settings_at_start().c_lflag & (ICANON | ECHO));

  for (std::size_t i = 0; i < kTypicalAnswers.size(); ++i) {
    t().Type(kTypicalAnswers[i] + "\r");
    if (i + 1 < kTypicalAnswers.size()) {
      const std::string& next = kTypicalScreen[i + 1];
      AwaitRow(static_cast<int>(i) + 2, next.substr(0, next.find('?') + 1));
      ASSERT_FALSE(HasFatalFailure());
    }
  }
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  EndKeyWaitWithEnter([&] { return t().Row(14) == " 0  1  1.4"; });
  AwaitRow(14, " 0  1  1.4");
  ASSERT_FALSE(HasFatalFailure());
  EndKeyWaitWithEnter([&] { return t().ScreenContains("U 1 = .8"); });
  EXPECT_EQ(t().WaitForExit(), 0);

  ExpectScreen(Screen(kTypicalScreen));
  EXPECT_EQ(t().Cursor(), (CursorPosition{22, 1}));
  ExpectNoEscapeWritten();
  EXPECT_EQ(WithoutAddedCarriageReturns(t().written()), kTypicalTranscript);
  ExpectSettingsRestored();
}

INSTANTIATE_TEST_SUITE_P(Terms, LineModeTerminal,
                         ::testing::Values(std::optional<std::string>("dumb"), std::nullopt),
                         [](const auto& info) {
                           return info.param ? "term_" + *info.param : std::string("no_term");
                         });

// What the terminal's own line editing leaves of a line is what the program reads.
TEST_F(LineModeRun, TheTerminalEditsTheLine) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(
      "abc\x7f\x7f\x7f"
      "1\r");
  AwaitRow(2, "a( 1 , 1 )?");
  EXPECT_EQ(t().Row(1), "uravn? 1");
  EXPECT_EQ(t().Cursor(), (CursorPosition{2, 13}));
  ExpectNoEscapeWritten();
}

struct LineModeRefusal {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> rows;
};

void PrintTo(const LineModeRefusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

class LineModeRefusals : public LineModeRun,
                         public ::testing::WithParamInterface<LineModeRefusal> {};

TEST_P(LineModeRefusals, AskAgainBelowTheMessages) {
  const LineModeRefusal& refusal = GetParam();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  TypeLines(refusal.lines);
  ASSERT_FALSE(HasFatalFailure());
  const int last = static_cast<int>(refusal.rows.size());
  AwaitRow(last, refusal.rows.back());
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(Screen(refusal.rows));
  EXPECT_EQ(t().Cursor(), (CursorPosition{last, static_cast<int>(refusal.rows.back().size()) + 2}));
  EXPECT_TRUE(t().Running());
  ExpectNoEscapeWritten();
}

const LineModeRefusal kLineModeRefusals[] = {
    {"not_a_number", {"abc\r"}, {"uravn? abc", "", "Redo from start", "uravn?"}},
    {"overflow", {"1E39\r"}, {"uravn? 1E39", "", "Overflow", "Redo from start", "uravn?"}},
    {"coefficient_asks_with_question_mark_alone",
     {"1\r", "x\r"},
     {"uravn? 1", "a( 1 , 1 )? x", "", "Redo from start", "?"}},
};

INSTANTIATE_TEST_SUITE_P(Answers, LineModeRefusals, ::testing::ValuesIn(kLineModeRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// When the answers are typed at the dumb terminal and the dialogue goes into a pipe, the pipe gets
// the whole transcript, and the terminal only its own echo of what was typed.
TEST_F(LineModeRun, OutputRedirectedGetsTheWholeTranscript) {
  PtyOptions options = On("dumb");
  options.redirect_output = true;
  Start(std::move(options));
  const auto piped = [&](const std::string& text) {
    return t().WaitFor([&] { return t().redirected_output().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(piped("uravn? "));
  std::string typed;
  for (const std::string& answer : kTypicalAnswers) {
    const std::size_t before = t().redirected_output().size();
    t().Type(answer + "\r");
    typed += answer + "\r\n";
    ASSERT_TRUE(t().WaitFor([&] { return t().redirected_output().size() > before; }));
  }
  ASSERT_TRUE(piped(" 0  2.5  3.5 \r\n\r\n"));
  ASSERT_TRUE(t().WaitUntilQuiet());
  EndKeyWaitWithEnter(
      [&] { return t().redirected_output().find(" 0  1  1.4 ") != std::string::npos; });
  ASSERT_TRUE(piped(" 0  1  1.4 \r\n\r\n"));
  ASSERT_TRUE(t().WaitUntilQuiet());
  EndKeyWaitWithEnter([&] { return t().redirected_output().find("U 1") != std::string::npos; });
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().redirected_output(), kTypicalTranscript);
  EXPECT_EQ(t().written(), typed);
  ExpectSettingsRestored();
}

// When the answers come from a pipe, the dialogue shows on the dumb terminal as the transcript, and
// Enter ends the key waits there.
TEST_F(LineModeRun, InputRedirectedWritesTheTranscriptOnTheTerminal) {
  std::string answers;
  for (const std::string& answer : kTypicalAnswers)
    answers += answer + "\r";
  PtyOptions options = On("dumb");
  options.redirect_input = true;
  options.input = answers;
  Start(std::move(options));
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  EndKeyWaitWithEnter([&] { return t().Row(14) == " 0  1  1.4"; });
  AwaitRow(14, " 0  1  1.4");
  ASSERT_FALSE(HasFatalFailure());
  EndKeyWaitWithEnter([&] { return t().ScreenContains("U 1 = .8"); });
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen(kTypicalScreen));
  EXPECT_EQ(WithoutAddedCarriageReturns(t().written()), kTypicalTranscript);
  ExpectSettingsRestored();
}

// --- Stop and continue ---------------------------------------------------------------------------

// The run is stopped as a shell's job on a dumb terminal would be, with `kill -TSTP` (its signal
// keys are off), and then continued with `fg`.
class LineModeStop : public LineModeRun {
 protected:
  void StartAsJob() {
    PtyOptions options = On("dumb");
    options.placement = Placement::kForegroundJob;
    Start(std::move(options));
  }

  // The shell reports the stop and reads "fg", three rows below the one that the run stood on.
  void StopAndContinue() {
    t().Signal(SIGTSTP);
    ASSERT_TRUE(t().WaitFor([&] { return t().Stopped(); })) << "did not stop";
    ASSERT_TRUE(t().WaitUntilQuiet());
    EXPECT_EQ(SettingsText(t().CurrentSettings()), SettingsText(t().settings_at_start()));
    t().ShellWrites("\n[1]+  Stopped                 tevlan\n$ fg\ntevlan\n");
    t().Signal(SIGCONT);
    ASSERT_TRUE(t().WaitFor([&] { return !t().Stopped(); }));
  }

  void AnswerTheRest(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
      t().Type(answer + "\r");
      ASSERT_TRUE(t().WaitUntilQuiet());
    }
  }
};

// The half-typed answer went with the terminal's line buffer to the shell, so the prompt is written
// again below the shell's lines, and the answer typed anew after it is the one taken.
TEST_F(LineModeStop, WritesThePromptOfTheAnswerBeingTypedAgain) {
  StartAsJob();
  ASSERT_FALSE(HasFatalFailure());
  t().Type("2\r");
  AwaitRow(2, "a( 1 , 1 )?");
  ASSERT_FALSE(HasFatalFailure());
  t().Type("5");
  ASSERT_TRUE(t().WaitUntilQuiet());
  StopAndContinue();
  ASSERT_FALSE(HasFatalFailure());
  AwaitRow(6, "a( 1 , 1 )?");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Row(5), "tevlan");
  EXPECT_EQ(t().Cursor(), (CursorPosition{6, 13}));

  AnswerTheRest({"2", "1", "3", "1", "3", "5"});
  ASSERT_FALSE(HasFatalFailure());
  for (int key_wait = 0; key_wait < 2; ++key_wait) {
    t().Type("\r");
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_TRUE(t().ScreenContains("U 1 = .8")) << "the answer was not 2";
  EXPECT_TRUE(t().ScreenContains("U 2 = 1.4"));
  ExpectSettingsRestored();
}

// After the continue the key wait takes the terminal again as it waits, without its echo.
TEST_F(LineModeStop, AKeyWaitKeepsTheEchoOffAfterTheContinue) {
  StartAsJob();
  ASSERT_FALSE(HasFatalFailure());
  AnswerTheRest(kTypicalAnswers);
  ASSERT_FALSE(HasFatalFailure());
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(t().CurrentSettings().c_lflag & ECHO, 0U);
  StopAndContinue();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_EQ(t().CurrentSettings().c_lflag & ECHO, 0U) << "typing would show";
  const std::size_t written_before = t().bytes_written();
  t().Type("k");
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
  EXPECT_EQ(t().bytes_written(), written_before) << "the key was echoed";
  t().Type("\r");
  ASSERT_TRUE(t().WaitFor([&] { return t().ScreenContains(" 0  1  1.4"); }));
  ASSERT_TRUE(t().WaitUntilQuiet());
  t().Type("\r");
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_TRUE(t().ScreenContains("U 2 = 1.4"));
  ExpectSettingsRestored();
}

// With both streams redirected, the terminal the run was started from is cleared with its entry's
// sequence, or not at all in line mode, and nothing else is drawn on it. The key waits still wait
// there.
struct BothRedirected {
  const char* term;
  std::string drawn;
  const char* key;  // what ends a key wait there
};

void PrintTo(const BothRedirected& c, std::ostream* os) {
  *os << c.term;
}

class BothStreamsRedirected : public LineModeRun,
                              public ::testing::WithParamInterface<BothRedirected> {};

TEST_P(BothStreamsRedirected, ClearTheTerminalAndDrawNothingElse) {
  const BothRedirected& c = GetParam();
  std::string answers;
  for (const std::string& answer : kTypicalAnswers)
    answers += answer + "\r";
  PtyOptions options = On(c.term);
  options.redirect_input = true;
  options.input = answers;
  options.redirect_output = true;
  Start(std::move(options));
  const auto piped = [&](const std::string& text) {
    return t().WaitFor([&] { return t().redirected_output().find(text) != std::string::npos; });
  };
  for (const char* step : {" 0  2.5  3.5 \r\n\r\n", " 0  1  1.4 \r\n\r\n"}) {
    ASSERT_TRUE(piped(step));
    ASSERT_TRUE(t().WaitUntilQuiet());
    EXPECT_TRUE(t().Running()) << "a key wait ended by itself";
    t().Type(c.key);
  }
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().redirected_output(), kTypicalTranscript);
  EXPECT_EQ(t().written(), c.drawn);
  ExpectSettingsRestored();
}

INSTANTIATE_TEST_SUITE_P(Terms, BothStreamsRedirected,
                         ::testing::Values(BothRedirected{"xterm", "\x1b[H\x1b[2J", "x"},
                                           BothRedirected{"dumb", "", "\r"}),
                         [](const auto& info) { return std::string(info.param.term); });

}  // namespace
}  // namespace tevlan
