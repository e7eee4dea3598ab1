// SPDX-License-Identifier: MIT

// These tests check the start of a run and its exit codes: NO87 chooses the software arithmetic and
// is shown first, the run state starts empty, and an error before the program runs is reported as
// one of the start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/conversion_guard.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime_fixture.hpp"

namespace tevlan {
namespace {

// Each row pairs an environment with the exact bytes the run must write, line end included. The
// rows with an empty text but software set to true show that presence alone makes the choice,
// while the text only decides whether a line is written.
struct No87Case {
  std::string name;
  Environment environment;
  std::string output;
  bool software;  // NO87 present, whatever its value: the run computes in software
};

TEST(StartUp, No87TextIsTheFirstLineAndTheRunComputesInSoftware) {
  const std::vector<No87Case> cases = {
      {"unset", {}, "", false},
      {"one letter", {{"NO87", "x"}}, "x\r\n", true},
      {"three blanks", {{"NO87", "   "}}, "", true},
      {"empty", {{"NO87", ""}}, "", true},
      {"leading blanks", {{"NO87", "  ab"}}, "ab\r\n", true},
      {"inner and trailing blanks kept", {{"NO87", " a b "}}, "a b \r\n", true},
      {"only the blank is stripped", {{"NO87", "\tx"}}, "\tx\r\n", true},
      {"name in the wrong case", {{"no87", "x"}, {"No87", "y"}}, "", false},
  };
  // The build without the hardware format computes in software whatever the environment says.
  constexpr bool kOnlySoftware = TEVLAN_SOFTWARE_FLOAT != 0;
  for (const No87Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row starts with empty output, and the redirected route lets the test
    // compare the raw bytes, so the CR LF pair is visible.
    RuntimeRig rig(StreamRoute::kRedirected, c.environment);
    // Both callbacks copy the output while the run is going on, because a look at the end alone
    // could not tell whether the text came before the console setup or after it.
    std::string at_init;
    std::string at_main;
    bool software_in_main = false;
    const int exit_code =
        RunProgram(rig.runtime, {.init_console = [&] { at_init = rig.streams.output(); },
                                 .main =
                                     [&] {
                                       at_main = rig.streams.output();
                                       software_in_main = RunFpEnvironment().software_arithmetic();
                                     }});
    EXPECT_EQ(exit_code, 0);
    // In a software-only build the rows marked false still expect true, so "unset" passes there as
    // well.
    EXPECT_EQ(software_in_main, c.software || kOnlySoftware);
    EXPECT_EQ(RunFpEnvironment().software_arithmetic(), kOnlySoftware)
        << "the next run in the process starts on the hardware again";
    EXPECT_EQ(at_init, c.output) << "the text comes before the console is set up";
    EXPECT_EQ(at_main, c.output);
    EXPECT_EQ(rig.streams.output(), c.output) << "nothing else is written";
  }
}

TEST(StartUp, No87TextGoesToTheScreenAtTheCursorOnTheConsole) {
  RuntimeRig rig(StreamRoute::kConsole, {{"NO87", " software"}});
  // The cursor starts away from the top row, so the text on row 4 shows that it follows the
  // cursor, and its line end leaves the cursor on row 5.
  rig.screen.MoveCursor(4, 1);
  EXPECT_EQ(RunProgram(rig.runtime, {.init_console = [] {}, .main = [] {}}), 0);
  EXPECT_EQ(rig.screen.Row(4), "software");
  EXPECT_EQ(rig.screen.CursorRow(), 5);
}

// The queued key is the probe: a prompt would take it, so one burst left over proves that none was
// shown.
TEST(StartUp, ANormalRunEndsWithExitCodeZeroAndNoKeyPrompt) {
  RuntimeRig rig(StreamRoute::kConsole);
  rig.keyboard.Type("k");
  int main_calls = 0;
  int init_calls = 0;
  const int exit_code = RunProgram(rig.runtime, {.init_console = [&] { ++init_calls; },
                                                 .main =
                                                     [&] {
                                                       EXPECT_EQ(init_calls, 1);
                                                       ++main_calls;
                                                     }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(main_calls, 1);
  EXPECT_EQ(rig.screen.Text(), "");
  EXPECT_EQ(rig.keyboard.bursts_left(), 1U);
}

TEST(StartUp, AnErrorEscapingTheProgramIsReportedWithItsFailingPoint) {
  RuntimeRig rig(StreamRoute::kRedirected);
  const int exit_code = RunProgram(
      rig.runtime, {.init_console = [] {},
                    .main =
                        [&] {
                          // The location is set inside main because a run clears what was stored
                          // before it. Its two numbers appear in the report as four hexadecimal
                          // digits each, 1000:002A.
                          rig.runtime.state().failing_point = FailingPoint{0x1000, 0x002A};
                          RaiseError(kErrorOverflow);
                        }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(rig.streams.output(), "\r\nOverflow in module TEVLAN   at address 1000:002A\r\n");
  // The code stays readable in the state after the run has returned, though the exit code is 0.
  EXPECT_EQ(rig.runtime.state().error_code, kErrorOverflow);
}

// Stale values are planted twice, before the run and during the console setup. The report from
// main must show neither, so it is the bare message without the module and address part.
TEST(StartUp, TheRunStateIsClearedSoAnEarlyErrorHasNoLocation) {
  RuntimeRig rig(StreamRoute::kRedirected);
  rig.runtime.state().failing_point = FailingPoint{0x1111, 0x2222};
  rig.runtime.state().error_code = kBreakCode;
  const int exit_code =
      RunProgram(rig.runtime, {.init_console =
                                   [&] {
                                     // This value is set after the run has begun, so clearing the
                                     // state only once at the very start would let 0003:0004 into
                                     // the report.
                                     rig.runtime.state().failing_point = FailingPoint{3, 4};
                                   },
                               .main = [] { RaiseError(kErrorDivisionByZero); }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(rig.streams.output(), "\r\nDivision by zero\r\n");
}

// On the console the report ends with a key prompt. The queued key answers it, which leaves no
// bursts, and the rig's zero pause keeps the test from waiting.
TEST(StartUp, AnErrorWhileTheConsoleIsSetUpIsAStartUpReport) {
  RuntimeRig rig(StreamRoute::kConsole);
  rig.keyboard.Type("k");
  bool main_ran = false;
  const int exit_code = RunProgram(
      rig.runtime,
      {.init_console = [] { RaiseError(ErrorCode{0x9802}); }, .main = [&] { main_ran = true; }});
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(main_ran);
  EXPECT_EQ(rig.screen.Text(), "\nOut of memory\n\nHit any key to return to system\n");
  EXPECT_EQ(rig.keyboard.bursts_left(), 0U);
}

// Each end gets its own rig, so the outputs do not mix. A fatal fault of 2 is printed as R6002 and
// gives 255, while a break gives 0 and writes its text without a line end.
TEST(StartUp, TheProgramsOwnEndsPassTheirExitCodeThrough) {
  RuntimeRig fatal(StreamRoute::kRedirected);
  EXPECT_EQ(RunProgram(fatal.runtime, {.init_console = [] {}, .main = [] { RaiseFatalFault(2); }}),
            255);
  EXPECT_EQ(fatal.streams.output(), "\r\nrun-time error R6002\r\n- floating point not loaded\r\n");

  RuntimeRig broken(StreamRoute::kRedirected);
  EXPECT_EQ(RunProgram(broken.runtime,
                       {.init_console = [] {}, .main = [&] { broken.runtime.BreakAtPrompt(); }}),
            0);
  EXPECT_EQ(broken.streams.output(), "*Break*");
}

// The foreign word is loaded twice, before the run and again during the console setup. Both
// readings must equal the word after a reset, so the run has to set it before each of the two
// callbacks.
TEST(StartUp, TheProgramBeginsUnderTheRunsControlWord) {
  const std::uint16_t run_word = ResetControlWord();
  RuntimeRig rig(StreamRoute::kRedirected);
  LoadControlWord(kForeignControlWord);
  std::uint16_t at_init = 0;
  std::uint16_t at_main = 0;
  EXPECT_EQ(RunProgram(rig.runtime, {.init_console =
                                         [&] {
                                           at_init = ReadControlWord();
                                           LoadControlWord(kForeignControlWord);
                                         },
                                     .main = [&] { at_main = ReadControlWord(); }}),
            0);
  // The control word outlives the rig, so it is reset before the checks and later tests do not
  // inherit a foreign one.
  FpReset();
  EXPECT_EQ(at_init, run_word);
  EXPECT_EQ(at_main, run_word);
}

}  // namespace
}  // namespace tevlan
