// SPDX-License-Identifier: MIT

// These tests check how a run-time error ends a run: the report's bytes for each kind of code, its
// address, the key prompt on the console and its absence when a stream is redirected, the break,
// and the fatal faults that end the process as a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/conversion_guard.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime_fixture.hpp"

namespace tevlan {
namespace {

// The three spaces before "at" are part of the expected bytes. The stored text " at address "
// supplies just one of them, so the other two belong to the module name's field.
constexpr std::string_view kLocationPrefix = " in module TEVLAN   at address ";

// An empty failing_point stands for an error raised before the first statement, when there is no
// address to show. The output is the whole stream, so a stray prompt or line end fails the
// comparison too.
struct ReportCase {
  std::string name;
  std::uint16_t code;
  std::optional<FailingPoint> failing_point;
  std::string output;
};

// The location appears only when two things hold: the code is a numbered error or in the 0x90
// group, and a failing point is set. 0x9802 is given a point and still ends right after its text,
// while 62 and 0x9007 lose the location because their point is empty.
TEST(ErrorReport, RedirectedBytesForEachKindOfCode) {
  const FailingPoint point{0x00A5, 0x1234};
  const std::string located = std::string(kLocationPrefix) + "00A5:1234\r\n";
  const std::vector<ReportCase> cases = {
      {"numbered error", 6, point, "\r\nOverflow" + located},
      {"numbered error without text", 1, point, "\r\nUnprintable error" + located},
      {"another without text", 77, point, "\r\nUnprintable error" + located},
      {"the last numbered error", 255, point, "\r\nUnprintable error" + located},
      {"environment error", 0x9000, point, "\r\nString space corrupt" + located},
      {"start-up error", 0x9802, point, "\r\nOut of memory\r\n"},
      {"start-up error of the version", 0x9800, point, "\r\nRequires DOS 2.10 or later\r\n"},
      {"line-number group", 0x9400, point, "\r\nNo line number in \r\n"},
      {"before the first statement", 62, std::nullopt, "\r\nInput past end of file\r\n"},
      {"environment error before it", 0x9007, std::nullopt, "\r\nOut of stack space\r\n"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case is needed, because a report leaves its output, error code and
    // terminating flag behind in the rig.
    RuntimeRig rig(StreamRoute::kRedirected);
    rig.runtime.state().failing_point = c.failing_point;
    // An ordinary run-time error ends the process with 0; only the fatal faults tested at the end
    // give 255.
    EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.ReportError(ErrorCode{c.code}); }), 0);
    EXPECT_EQ(rig.streams.output(), c.output);
    // The state keeps the raw code and not the message number: error 6 stays 6, although its text
    // is stored under 0x1006.
    EXPECT_EQ(rig.runtime.state().error_code, ErrorCode{c.code});
    EXPECT_TRUE(rig.runtime.state().terminating);
  }
}

// Values such as 0x000F and 0x0C0D show that leading zeros are kept, and the first member of the
// point is printed to the left of the colon.
TEST(ErrorReport, AddressIsTwoGroupsOfFourUpperCaseHexDigits) {
  const std::vector<std::pair<FailingPoint, std::string>> cases = {
      {{0x00A5, 0x1234}, "00A5:1234"}, {{0x0000, 0x0000}, "0000:0000"},
      {{0xFFFF, 0xABCD}, "FFFF:ABCD"}, {{0x1000, 0x000F}, "1000:000F"},
      {{0xBEEF, 0x0C0D}, "BEEF:0C0D"},
  };
  for (const auto& [point, address] : cases) {
    RuntimeRig rig(StreamRoute::kRedirected);
    rig.runtime.state().failing_point = point;
    rig.ExitCodeOf([&] { rig.runtime.ReportError(kErrorDivisionByZero); });
    EXPECT_EQ(rig.streams.output(),
              "\r\nDivision by zero" + std::string(kLocationPrefix) + address + "\r\n");
  }
}

TEST(ErrorReport, ResetsTheFloatingPointEnvironmentBeforeReporting) {
  const std::uint16_t run_word = ResetControlWord();
  RuntimeRig rig(StreamRoute::kRedirected);
  // The foreign word is loaded last before the report, so that finding the run's word afterwards
  // can only be the work of the reporting path.
  LoadControlWord(kForeignControlWord);
  rig.ExitCodeOf([&] { rig.runtime.ReportError(kErrorOverflow); });
  // The word must be read before FpReset, which would itself restore the setting and hide a
  // failure. The check follows the reset, so later tests start from the normal environment
  // whatever its result.
  const std::uint16_t after = ReadControlWord();
  FpReset();
  EXPECT_EQ(after, run_word);
}

TEST(ErrorReport, RaiseErrorOnlyThrowsSoTheInputStatementCanTrapIt) {
  RuntimeRig rig(StreamRoute::kRedirected);
  rig.runtime.state().failing_point = FailingPoint{1, 2};
  try {
    RaiseError(kErrorTypeMismatch);
    ADD_FAILURE() << "RaiseError returned";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), kErrorTypeMismatch);
  }
  // Empty output and an unset error code show that raising has no side effect: recording and
  // printing wait until ReportError is called, so a handler can still drop the error.
  EXPECT_EQ(rig.streams.output(), "");
  EXPECT_EQ(rig.runtime.state().error_code, std::nullopt);
}

struct ConsoleReportCase {
  std::string name;
  int cursor_column;  // The cursor is on row 2, after the text "12" there.
  std::string screen;
};

// The report opens with a line end wherever the cursor stands. From column 1 that leaves row 2
// blank, and from column 3 it closes the row holding "12", so the report is on row 3 and the
// prompt on row 5 in both cases.
TEST(ErrorReportOnConsole, ReportAtTheCursorThenTheKeyPrompt) {
  const std::string report = "Overflow" + std::string(kLocationPrefix) + "00A5:1234";
  const std::string prompt = "Hit any key to return to system";
  const std::vector<ConsoleReportCase> cases = {
      {"after a completed line", 1, "uravn? 2\n\n" + report + "\n\n" + prompt + "\n"},
      {"within a line", 3, "uravn? 2\n12\n" + report + "\n\n" + prompt + "\n"},
  };
  for (const ConsoleReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeRig rig(StreamRoute::kConsole);
    FakeTerminationConsole console;
    rig.runtime.AttachConsole(console);
    rig.screen.Put(1, 1, "uravn? 2");
    if (c.cursor_column > 1) rig.screen.Put(2, 1, "12");
    rig.screen.MoveCursor(2, c.cursor_column);
    rig.runtime.state().failing_point = FailingPoint{0x00A5, 0x1234};
    rig.keyboard.TypeAhead("x");  // A key typed before the prompt must not answer it.
    // Type queues a burst that arrives once the program waits for a key, whereas TypeAhead makes a
    // key pending at once. Afterwards no burst left means the prompt took "y", and nothing unread
    // means "x" was discarded first.
    rig.keyboard.Type("y");

    EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.ReportError(kErrorOverflow); }), 0);
    EXPECT_EQ(rig.screen.Text(), c.screen);
    EXPECT_EQ(rig.keyboard.bursts_left(), 0U) << "the prompt did not wait for a new key";
    EXPECT_EQ(rig.keyboard.unread(), 0U);
    // The line end after the key leaves the cursor at the start of the next row.
    EXPECT_EQ(rig.screen.CursorRow(), 6);
    EXPECT_EQ(rig.screen.CursorColumn(), 1);
    EXPECT_EQ(rig.streams.output(), "") << "the report went to the stream, not the screen";
  }
}

// No console is attached here, so the stream route alone makes the prompt appear; the missing
// keyboard suppresses just the wait.
TEST(ErrorReportOnConsole, WithoutAKeyboardThePromptIsWrittenButNotWaitedFor) {
  RuntimeRig rig(StreamRoute::kConsole, {}, /*keyboard_present=*/false);
  // The script is empty, so a read would throw.
  EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.ReportError(ErrorCode{0x9802}); }), 0);
  EXPECT_EQ(rig.screen.Text(), "\nOut of memory\n\nHit any key to return to system\n");
}

// The two redirected flags reach the runtime only through an attached console. With attach_console
// false they have no effect and the stream route decides.
struct RedirectionCase {
  std::string name;
  StreamRoute streams;
  bool attach_console;
  bool input_redirected;
  bool output_redirected;
  bool key_prompt;
};

TEST(Termination, KeyPromptOnlyWhenNeitherStreamIsRedirected) {
  const std::vector<RedirectionCase> cases = {
      {"console flags: nothing redirected", StreamRoute::kConsole, true, false, false, true},
      {"console flags: input redirected", StreamRoute::kConsole, true, true, false, false},
      {"console flags: output redirected", StreamRoute::kConsole, true, false, true, false},
      {"console flags: both redirected", StreamRoute::kConsole, true, true, true, false},
      {"no console yet: both streams console", StreamRoute::kConsole, false, false, false, true},
      {"no console yet: input redirected", StreamRoute::kInputRedirected, false, false, false,
       false},
      {"no console yet: output redirected", StreamRoute::kOutputRedirected, false, false, false,
       false},
  };
  for (const RedirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeRig rig(c.streams);
    FakeTerminationConsole console;
    console.input_redirected = c.input_redirected;
    console.output_redirected = c.output_redirected;
    if (c.attach_console) rig.runtime.AttachConsole(console);
    rig.keyboard.Type("k");

    EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.ReportError(kErrorInputPastEndOfFile); }), 0);
    // The report lands on the screen or in the stream depending on the route, so both are joined
    // before searching for the prompt.
    const std::string written = rig.screen.Text() + rig.streams.output();
    EXPECT_EQ(written.find("Hit any key to return to system") != std::string::npos, c.key_prompt);
    // The queued key is consumed exactly when the prompt is expected, which catches a silent wait
    // as well as a prompt that does not wait.
    EXPECT_EQ(rig.keyboard.bursts_left(), c.key_prompt ? 0U : 1U);
  }
}

TEST(Termination, RedirectedReportEndsWithItsOwnLineEnd) {
  RuntimeRig rig(StreamRoute::kOutputRedirected);
  rig.runtime.state().failing_point = FailingPoint{0x1000, 0x0042};
  rig.ExitCodeOf([&] { rig.runtime.ReportError(kErrorOverflow); });
  EXPECT_EQ(rig.streams.output(), "\r\nOverflow" + std::string(kLocationPrefix) + "1000:0042\r\n");
}

TEST(Termination, EndProgramWritesNothingAndAsksForNoKey) {
  RuntimeRig rig(StreamRoute::kConsole);
  FakeTerminationConsole console;
  rig.runtime.AttachConsole(console);
  rig.screen.Put(1, 1, "U 1 = .8");
  rig.screen.MoveCursor(2, 1);
  rig.keyboard.Type("k");

  EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.EndProgram(); }), 0);
  EXPECT_EQ(rig.screen.Text(), "U 1 = .8\n");
  EXPECT_EQ(rig.screen.CursorRow(), 2);
  EXPECT_EQ(rig.keyboard.bursts_left(), 1U);
  // A normal end sets terminating but leaves the error code empty, which is how the state tells it
  // from an end by error.
  EXPECT_EQ(rig.runtime.state().error_code, std::nullopt);
  EXPECT_TRUE(rig.runtime.state().terminating);
}

TEST(Termination, GivesTheCursorItsShapeBackOnlyWhenTheScreenWasUsed) {
  for (const bool screen_used : {false, true}) {
    RuntimeRig rig(StreamRoute::kConsole);
    FakeTerminationConsole console;
    console.screen_used = screen_used;
    rig.runtime.AttachConsole(console);
    rig.ExitCodeOf([&] { rig.runtime.EndProgram(); });
    // Comparing the count with exactly 1 also rules out a second restore.
    EXPECT_EQ(console.cursor_restores, screen_used ? 1 : 0);
  }
}

TEST(Termination, BreakRedirectedEndsWithTheBreakTextAlone) {
  RuntimeRig rig(StreamRoute::kRedirected);
  rig.keyboard.TypeAhead("z");
  EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.BreakAtPrompt(); }), 0);
  // Unlike an error report, the break text has no line end before or after it in a redirected
  // stream.
  EXPECT_EQ(rig.streams.output(), "*Break*");
  EXPECT_EQ(rig.runtime.state().error_code, kBreakCode);
  EXPECT_EQ(rig.keyboard.unread(), 0U) << "keys typed ahead are discarded";
}

TEST(Termination, BreakOnConsoleStandsAfterTheTypedTextThenTheKeyPrompt) {
  RuntimeRig rig(StreamRoute::kConsole);
  FakeTerminationConsole console;
  rig.runtime.AttachConsole(console);
  rig.screen.Put(1, 1, "uravn? 12");
  // "uravn? 12" fills columns 1 to 9, so column 10 is where the next typed character would go and
  // where the break text must start.
  rig.screen.MoveCursor(1, 10);
  rig.keyboard.TypeAhead("3");
  rig.keyboard.Type("k");

  EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.BreakAtPrompt(); }), 0);
  EXPECT_EQ(rig.screen.Text(), "uravn? 12*Break*\nHit any key to return to system\n");
  EXPECT_EQ(rig.keyboard.bursts_left(), 0U);
  EXPECT_EQ(rig.screen.CursorRow(), 3);
}

// The number is the fault's own, shown in decimal after R60: 0x0F gives R6015.
struct FatalCase {
  std::uint8_t number;
  std::string output;
};

// A fatal fault leaves the program like every other error and is reported at the top of the run.
int RunRaisingFatalFault(RuntimeRig& rig, std::uint8_t number) {
  const auto raise = [&] {
    // Even where a failing point exists it is not shown.
    rig.runtime.state().failing_point = FailingPoint{1, 1};
    RaiseFatalFault(number);
  };
  // The fault leaves main as an exception, and RunProgram turns it into the report and the exit
  // code returned here. The console set-up does nothing, so no console is attached.
  return RunProgram(rig.runtime, {.init_console = [] {}, .main = raise});
}

// The closing line end belongs to each fault's text, not to the heading. Fault 1 has no text, so
// its output stops directly after "Unprintable error".
TEST(FatalFault, HeadingThenTheFaultTextAndExitCode255) {
  const std::vector<FatalCase> cases = {
      {2, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n"},
      {0, "\r\nrun-time error R6000\r\n- stack overflow\r\n"},
      {0x0F, "\r\nrun-time error R6015\r\n- unexpected interrupt\r\n"},
      {1, "\r\nrun-time error Unprintable error"},
  };
  for (const FatalCase& c : cases) {
    RuntimeRig rig(StreamRoute::kRedirected);
    EXPECT_EQ(RunRaisingFatalFault(rig, c.number), 255);
    EXPECT_EQ(rig.streams.output(), c.output);
    EXPECT_EQ(rig.runtime.state().error_code, std::nullopt);
  }
}

// An ordinary error on this route would show the prompt and take the key; a fatal fault must leave
// the queued burst untouched.
TEST(FatalFault, OnTheConsoleNoKeyIsAskedFor) {
  RuntimeRig rig(StreamRoute::kConsole);
  rig.keyboard.Type("k");
  EXPECT_EQ(RunRaisingFatalFault(rig, 3), 255);
  EXPECT_EQ(rig.screen.Text(), "\nrun-time error R6003\n- integer divide by 0\n");
  EXPECT_EQ(rig.keyboard.bursts_left(), 1U);
}

}  // namespace
}  // namespace tevlan
