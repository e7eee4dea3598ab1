// SPDX-License-Identifier: MIT

// These tests check the input statement: its prompts, the field check and its refusals, the held
// values, where the dialogue goes for each redirection, and how a line can end the run instead.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_harness.hpp"
#include "runtime/run_state.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {
namespace {

// One statement with the prompt "b" over redirected streams: the whole transcript.
struct TranscriptCase {
  // Ends up as the last part of the test's name through the generator lambda below the table, so
  // it must be unique within the table and free of blanks and punctuation.
  const char* name;
  std::string input;
  std::string transcript;
  float value;
};

class Transcript : public testing::TestWithParam<TranscriptCase> {};

TEST_P(Transcript, OfOneStatement) {
  InputHarness harness(StreamRoute::kRedirected, GetParam().input);
  const single value = harness.Ask("b");
  EXPECT_EQ(harness.output(), GetParam().transcript);
  // Exact comparison is sound here because the values in the table, such as -2.5 and 56, have
  // exact binary representations.
  EXPECT_EQ(value.value(), GetParam().value);
  // Nothing may be left over: the refused lines and the accepted one must all have been taken, the
  // final carriage return included.
  EXPECT_EQ(harness.streams().input_left(), 0U);
}

// A refusal shows as the echoed line, an empty line, the name of the error if the scan raised one,
// and "Redo from start"; then the prompt returns. For "1E39\r7\r" that is the echo of 1E39, a
// blank line, "Overflow", the redo line, and "b? 7" with the value 7. The comma in "5," already
// opens a second field, so that answer is refused just like "5,6".
const std::vector<TranscriptCase> kTranscripts = {
    {"Number", "-2.5\r", "b? -2.5\r\n", -2.5F},
    {"EmptyLineIsZero", "\r", "b? \r\n", 0.0F},
    {"BlanksAreZero", "   \r", "b?    \r\n", 0.0F},
    {"BlanksInsideANumber", "5 6\r", "b? 5 6\r\n", 56.0F},
    {"NotANumber", "abc\r7\r", "b? abc\r\n\r\nRedo from start\r\nb? 7\r\n", 7.0F},
    {"MoreValuesThanVariables", "5,6\r7\r", "b? 5,6\r\n\r\nRedo from start\r\nb? 7\r\n", 7.0F},
    {"TrailingComma", "5,\r7\r", "b? 5,\r\n\r\nRedo from start\r\nb? 7\r\n", 7.0F},
    {"RadixPrefixWithoutDigit", "&H\r7\r", "b? &H\r\n\r\nRedo from start\r\nb? 7\r\n", 7.0F},
    {"Overflow", "1E39\r7\r", "b? 1E39\r\n\r\nOverflow\r\nRedo from start\r\nb? 7\r\n", 7.0F},
    {"TypeMismatch", "1.5%\r7\r", "b? 1.5%\r\n\r\nType mismatch\r\nRedo from start\r\nb? 7\r\n",
     7.0F},
    {"RefusedTwice", "x\r1E39\r8\r",
     "b? x\r\n\r\nRedo from start\r\nb? 1E39\r\n\r\nOverflow\r\nRedo from start\r\nb? 8\r\n", 8.0F},
};

INSTANTIATE_TEST_SUITE_P(Answers, Transcript, testing::ValuesIn(kTranscripts),
                         [](const testing::TestParamInfo<TranscriptCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PromptedInput, RefusalRepeatsOnlyThePromptNotTheTextBeforeIt) {
  InputHarness harness(StreamRoute::kRedirected, "x\r5\r");
  // This text reaches the output outside the input statement, which therefore cannot repeat it:
  // after the refused x the new line starts with the bare "? ".
  harness.Write("a( 1 , 1 )");
  EXPECT_EQ(harness.Ask().value(), 5.0F);
  EXPECT_EQ(harness.output(), "a( 1 , 1 )? x\r\n\r\nRedo from start\r\n? 5\r\n");
}

struct FlagCase {
  const char* name;
  // Bit 0 leaves out the "? " after the prompt and bit 1 the line end after the answer; 3 sets
  // both.
  std::uint8_t flags;
  std::string transcript;
};

class DescriptorFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(DescriptorFlags, LeaveOutTheQuestionMarkAndTheLineEnd) {
  InputHarness harness(StreamRoute::kRedirected, "x\r5\r");
  // The first byte counts what follows the second: the flags byte and one type byte per variable.
  // Here that makes 2, the flags and a single 4, which stands for a single-precision variable.
  const std::array<std::uint8_t, 4> descriptor = {2, 0, GetParam().flags, 4};
  // The calls go in this order: start with the prompt and descriptor, one store per variable, then
  // end.
  harness.input().InputStart("uravn", InputDescriptor{descriptor});
  single value;
  harness.input().InputStore(value);
  harness.input().InputEnd();
  EXPECT_EQ(value.value(), 5.0F);
  EXPECT_EQ(harness.output(), GetParam().transcript);
}

// With the value 2 the refused x is followed by one line end in place of two, and the accepted 5
// by none. So the flag removes the answer's own line end, while the one that belongs to the
// refusal stays.
INSTANTIATE_TEST_SUITE_P(
    Flags, DescriptorFlags,
    testing::Values(FlagCase{"Neither", 0, "uravn? x\r\n\r\nRedo from start\r\nuravn? 5\r\n"},
                    FlagCase{"NoQuestionMark", 1, "uravnx\r\n\r\nRedo from start\r\nuravn5\r\n"},
                    FlagCase{"NoLineEnd", 2, "uravn? x\r\nRedo from start\r\nuravn? 5"},
                    FlagCase{"Both", 3, "uravnx\r\nRedo from start\r\nuravn5"}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// With two single variables the fields are separated by commas, and the last ends the line.
constexpr std::array<std::uint8_t, 5> kTwoSingles = {3, 0, 0, 4, 4};

TEST(PromptedInput, TwoVariablesTakeOneFieldEachInOrder) {
  // Three lines for two variables: "1" has a field too few and "1,2,3" one too many, so both are
  // refused whole, and no value from them reaches a variable. The third line fits, and its blanks
  // are echoed but do not affect the values.
  InputHarness harness(StreamRoute::kRedirected, "1\r1,2,3\r 3 , 4 \r");
  harness.input().InputStart("", InputDescriptor{kTwoSingles});
  single first;
  single second;
  harness.input().InputStore(first);
  harness.input().InputStore(second);
  EXPECT_EQ(first.value(), 3.0F);
  EXPECT_EQ(second.value(), 4.0F);
  // Both held values have been handed out, so a further store is a mistake in the calling program
  // and raises a logic error, not a run-time error of the dialogue.
  EXPECT_THROW(harness.input().InputStore(first), std::logic_error);
  harness.input().InputEnd();
  EXPECT_EQ(harness.output(),
            "? 1\r\n\r\nRedo from start\r\n? 1,2,3\r\n\r\nRedo from start\r\n?  3 , 4 \r\n");
}

TEST(PromptedInput, EndDropsTheValuesStillHeld) {
  InputHarness harness(StreamRoute::kRedirected, "1,2\r");
  harness.input().InputStart("", InputDescriptor{kTwoSingles});
  single first;
  harness.input().InputStore(first);
  // The 2 is still held at this point. Ending the statement discards it, so the store below throws
  // and leaves the 1 in the variable untouched.
  harness.input().InputEnd();
  EXPECT_EQ(first.value(), 1.0F);
  EXPECT_THROW(harness.input().InputStore(first), std::logic_error);
  EXPECT_EQ(first.value(), 1.0F);
}

TEST(PromptedInput, DescriptorsOfOtherShapesAreRejectedBeforeAnythingIsWritten) {
  const std::vector<std::vector<std::uint8_t>> descriptors = {
      {2, 0},                                                         // too short
      {1, 0, 0},                                                      // no variable
      {3, 0, 0, 4},                                                   // count beyond the bytes
      {2, 0, 0, 2},                                                   // a 16-bit integer
      {2, 0, 0, 3},                                                   // a text
      {18, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},  // 17 variables
  };
  for (const std::vector<std::uint8_t>& descriptor : descriptors) {
    // A valid answer is waiting, so the exception can come only from the descriptor and not from
    // missing input. A fresh harness per descriptor keeps the output check independent of the
    // earlier rounds.
    InputHarness harness(StreamRoute::kRedirected, "5\r");
    // In the message below, the first byte is converted to int because a stream would print a
    // std::uint8_t as a character.
    EXPECT_THROW(harness.input().InputStart("b", InputDescriptor{descriptor}),
                 std::invalid_argument)
        << "descriptor of " << descriptor.size() << " bytes, count " << int{descriptor[0]};
    EXPECT_EQ(harness.output(), "");
  }
}

// Redirected lines end with a carriage return, a carriage return and a line feed, or a line
// feed alone.
struct LinesCase {
  const char* name;
  std::string input;
  std::vector<float> values;
  std::string transcript;
};

class RedirectedLines : public testing::TestWithParam<LinesCase> {};

TEST_P(RedirectedLines, AreReadOneByOne) {
  InputHarness harness(StreamRoute::kRedirected, GetParam().input);
  std::vector<float> values;
  // The number of expected values sets the number of statements, so one line end too many or too
  // few shifts the answers or runs out of input.
  for (std::size_t i = 0; i < GetParam().values.size(); ++i) {
    values.push_back(harness.Ask().value());
  }
  EXPECT_EQ(values, GetParam().values);
  EXPECT_EQ(harness.output(), GetParam().transcript);
}

// A line feed right after a carriage return belongs to the same line end, even though separate
// statements read the two lines. In "5\r\n\n" the first line feed is therefore swallowed and the
// second ends an empty line, which gives 0. In the reverse order, "5\n\r", both characters end a
// line, and the result is again 5 and 0.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, RedirectedLines,
    testing::Values(LinesCase{"CarriageReturns", "5\r7\r", {5, 7}, "? 5\r\n? 7\r\n"},
                    LinesCase{"CarriageReturnLineFeed", "5\r\n7\r\n", {5, 7}, "? 5\r\n? 7\r\n"},
                    LinesCase{"LineFeedsAlone", "5\n7\n", {5, 7}, "? 5\r\n? 7\r\n"},
                    LinesCase{
                        "EmptyLineAfterCarriageReturnLineFeed", "5\r\n\n", {5, 0}, "? 5\r\n? \r\n"},
                    LinesCase{"TwoCarriageReturns", "5\r\r", {5, 0}, "? 5\r\n? \r\n"},
                    LinesCase{"LineFeedThenCarriageReturn", "5\n\r", {5, 0}, "? 5\r\n? \r\n"}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

struct EndOfInputCase {
  const char* name;
  std::string input;
  std::string transcript;
};

class EndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInput, RaisesInputPastEndAndLosesTheLine) {
  InputHarness harness(StreamRoute::kRedirected, GetParam().input);
  try {
    // Only an exception leaves this loop. Complete lines are answered one after the other until
    // the input runs out; an exception of another type would escape the handler and fail the test.
    while (true)
      harness.Ask();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), kErrorInputPastEndOfFile);
  }
  EXPECT_EQ(harness.output(), GetParam().transcript);
}

// An unfinished line is not echoed: "5\r\n12" shows the finished 5, then a new "? " and nothing of
// the 12.
INSTANTIATE_TEST_SUITE_P(
    Input, EndOfInput,
    testing::Values(EndOfInputCase{"Empty", "", "? "}, EndOfInputCase{"MidLine", "12", "? "},
                    EndOfInputCase{"LastLineWithoutCarriageReturn", "5\r\n12", "? 5\r\n? "},
                    EndOfInputCase{"AfterEditing", "12\b3", "? "}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) {
      return std::string(info.param.name);
    });

TEST(PromptedInput, EndOfInputLeavesTheCursorAfterWhatWasRead) {
  // The two \x1D bytes move the cursor back over "23", to column 4. The expected column 6 is the
  // one just after "? 123", so the end of input must move the cursor to the end of the text before
  // the error leaves the statement.
  InputHarness harness(StreamRoute::kInputRedirected, "123" + std::string(2, '\x1D'));
  EXPECT_THROW(harness.Ask(), RunTimeError);
  EXPECT_EQ(harness.screen().Row(1), "? 123");
  EXPECT_EQ(harness.Cursor(), "1,6");
  EXPECT_EQ(harness.screen().cursor_shape(), CursorShape::kHidden);
}

// A break: the cursor goes to the end of the text, "*Break*" follows it directly, the run ends
// with exit code 0.
std::optional<int> ExitCodeOf(InputHarness& harness) {
  // An answer that is accepted normally gives no exit code, which lets callers tell it from a run
  // that ended with code 0. Run-time errors are not caught here and reach the test.
  try {
    harness.Ask();
  } catch (const ProgramExit& exit) {
    return exit.exit_code;
  }
  return std::nullopt;
}

TEST(PromptedInputBreak, RedirectedByteThreeWritesBreakAfterTheText) {
  // The literal is split because a hexadecimal escape takes in all the hex digits after it:
  // "\x035" would be the single character "5", and no break would be read.
  InputHarness harness(StreamRoute::kRedirected,
                       "12\x03"
                       "5\r");
  EXPECT_EQ(ExitCodeOf(harness), 0);
  EXPECT_EQ(harness.output(), "? 12*Break*");
}

TEST(PromptedInputBreak, OnTheScreenFollowsTheWholeText) {
  // The cursor stands on the 2 when the break arrives. Writing at that place would overwrite "23",
  // so the expected row shows that the cursor goes to the end first.
  InputHarness harness(StreamRoute::kInputRedirected, "123\x1D\x1D\x03");
  EXPECT_EQ(ExitCodeOf(harness), 0);
  EXPECT_EQ(harness.screen().Row(1), "? 123*Break*");
}

TEST(PromptedInputBreak, CtrlCAndCtrlBreakAtTheKeyboard) {
  for (const Key key : {Key::Character(3), Key::Named(KeyName::kBreak, KeyModifiers::kCtrl)}) {
    InputHarness harness(StreamRoute::kConsole);
    harness.keyboard().Paste("12");
    harness.keyboard().Press(key);
    harness.keyboard().Type("x");  // answers the key prompt that follows
    EXPECT_EQ(ExitCodeOf(harness), 0);
    EXPECT_EQ(harness.screen().Row(1), "? 12*Break*");
  }
}

// The screen carries just the typed echo, while the prompt goes to the output. The typed text is
// still missing there when the break comes, so it is copied before "*Break*" is written. No key
// needs to be waiting afterwards, unlike on the console route.
TEST(PromptedInputBreak, KeyboardWithRedirectedOutputCopiesTheTextFirst) {
  InputHarness harness(StreamRoute::kOutputRedirected);
  harness.keyboard().Type("12");
  harness.keyboard().Press(Key::Character(3));
  EXPECT_EQ(ExitCodeOf(harness), 0);
  EXPECT_EQ(harness.output(), "? 12*Break*");
  EXPECT_EQ(harness.screen().Row(1), "12");
}

// A terminal lost in the middle of an answer ends the run exactly as Ctrl-C there would: the
// same screen, the same output, the same exit code, the cursor's shape given back alike.
TEST(PromptedInputLostTerminal, EndsTheRunAsABreakWouldAtTheKeyboard) {
  struct Ending {
    std::optional<int> exit_code;
    std::string screen;
    std::string output;
    CursorShape cursor_shape;
  };
  // Runs one dialogue up to its end and copies out what it left behind, since the harness is
  // destroyed on return. The two variants differ only in what follows the "12".
  const auto end_with = [](StreamRoute streams, bool lost) {
    InputHarness harness(streams);
    harness.keyboard().Paste("12");
    if (lost) {
      harness.keyboard().LoseTerminalAtEnd();
    } else {
      harness.keyboard().Press(Key::Character(3));
      harness.keyboard().Type("x");  // answers the key prompt that follows
    }
    const std::optional<int> exit_code = ExitCodeOf(harness);
    return Ending{exit_code, harness.screen().Text(), harness.output(),
                  harness.screen().cursor_shape()};
  };
  for (const StreamRoute streams : {StreamRoute::kConsole, StreamRoute::kOutputRedirected}) {
    SCOPED_TRACE(streams == StreamRoute::kConsole ? "on the screen" : "output redirected");
    const Ending lost = end_with(streams, true);
    const Ending broken = end_with(streams, false);
    // The exit code is checked against 0 before the comparison, because two runs that both failed
    // to end would also compare equal, each with no code.
    ASSERT_EQ(lost.exit_code, 0);
    EXPECT_EQ(lost.exit_code, broken.exit_code);
    EXPECT_EQ(lost.screen, broken.screen);
    EXPECT_EQ(lost.output, broken.output);
    EXPECT_EQ(lost.cursor_shape, broken.cursor_shape);
    // Equality alone would hold if neither run wrote the message. The screen and the output are
    // joined because the route decides which of them receives it.
    EXPECT_NE((lost.screen + lost.output).find("*Break*"), std::string::npos);
  }
}

// With no console keyboard there was never anyone to type: a line read from it all the same is
// accepted as it stands, as Enter would accept it, so that nothing waits for ever.
TEST(PromptedInputLostTerminal, WithoutAConsoleKeyboardTheLineIsAcceptedAsEnterWould) {
  struct Answer {
    float value;
    std::string screen;
    std::string output;
  };
  // The console, runtime and statement are put together by hand here because the platform has to
  // be set up without a keyboard. Both variants must give the same value and transcript, with and
  // without the final carriage return.
  const auto answer = [](bool lost) {
    MemoryPlatform memory(MemorySetup().KeyboardPresent(false));
    Runtime runtime(memory.platform);
    Console console(memory.platform);
    PromptedInput input(console, runtime);
    runtime.AttachConsole(console);
    console.InitConsoleOutput();
    memory.keyboard.Paste(lost ? "12" : "12\r");
    if (lost) memory.keyboard.LoseTerminalAtEnd();
    input.InputStart("b", InputDescriptor{kOneSingleDescriptor});
    single value;
    input.InputStore(value);
    input.InputEnd();
    return Answer{value.value(), memory.screen.Text(), memory.streams.output()};
  };
  const Answer lost = answer(true);
  const Answer entered = answer(false);
  EXPECT_EQ(lost.value, 12.0F);
  EXPECT_EQ(lost.screen, entered.screen);
  // A fixed text as well as the comparison: the line must be finished with its line end although
  // no Enter was ever read.
  EXPECT_EQ(lost.screen, "b? 12\n");
  EXPECT_EQ(lost.output, entered.output);
}

// The same answer, typed with a bell key and a correction, under every redirection.
struct RedirectionCase {
  const char* name;
  StreamRoute streams;
  std::string screen;
  std::string output;
  std::string cursor;
  // The bell follows the dialogue: it sounds on the screen when the prompt goes there, and
  // otherwise appears as "\a" in the output with a count of 0 here.
  int screen_bells;
};

class Redirection : public testing::TestWithParam<RedirectionCase> {};

TEST_P(Redirection, SendsEachPartOfTheDialogueItsWay) {
  const RedirectionCase& route = GetParam();
  // The same answer is supplied to the stream and to the keyboard, so one test body serves all
  // four routes. In both, the backspace removes the x and leaves 12. The literal is split because
  // "\x072" would be read as one escape, the letter "r".
  InputHarness harness(route.streams,
                       "1\x07"
                       "2x\b\r");
  harness.keyboard().Type("1");
  harness.keyboard().Press(Key::Named(KeyName::kUp));
  harness.keyboard().Type("2x\b\r");
  EXPECT_EQ(harness.Ask("uravn").value(), 12.0F);
  EXPECT_EQ(harness.screen().Text(), route.screen);
  EXPECT_EQ(harness.output(), route.output);
  EXPECT_EQ(harness.Cursor(), route.cursor);
  EXPECT_EQ(harness.screen().bells(), route.screen_bells);
}

// In the redirected output "\a" stands before "12", although the bell came between the two digits:
// it is written at once, while the text follows when the line is complete.
INSTANTIATE_TEST_SUITE_P(
    Streams, Redirection,
    testing::Values(
        RedirectionCase{"KeyboardAndScreen", StreamRoute::kConsole, "uravn? 12\n", "", "2,1", 1},
        // The echo on the screen, then the extra line end there; the dialogue in the output.
        RedirectionCase{"KeyboardAndRedirectedOutput", StreamRoute::kOutputRedirected, "12\n",
                        "uravn? \a12\r\n", "2,1", 0},
        RedirectionCase{"RedirectedInputAndScreen", StreamRoute::kInputRedirected, "uravn? 12\n",
                        "", "2,1", 1},
        RedirectionCase{"NeitherConsole", StreamRoute::kRedirected, "", "uravn? \a12\r\n", "1,1",
                        0}),
    [](const testing::TestParamInfo<RedirectionCase>& info) {
      return std::string(info.param.name);
    });

TEST(PromptedInput, NeitherStreamTheConsoleLeavesTheScreenAlone) {
  // Editing works without a screen: two \x1D bytes go back to the start and \x12 turns insertion
  // on, so the 9 lands in front and gives 912, where overwriting would give 92. The literal is
  // split because "\x129" would be one escape too large for a char.
  InputHarness harness(StreamRoute::kRedirected,
                       "12\x1D\x1D\x12"
                       "9\r");
  EXPECT_EQ(harness.Ask().value(), 912.0F);
  EXPECT_EQ(harness.screen().cursor_shape(), CursorShape::kUnderline);
  EXPECT_FALSE(harness.console().state().screen_used);
}

// A refused answer at the keyboard, on the screen: the typed line, an empty row, the error's
// line if any, "Redo from start", and the prompt again, in overwrite mode.
struct LayoutCase {
  const char* name;
  std::string answer;
  std::vector<std::string> rows;
};

class RefusalLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(RefusalLayout, OnTheScreen) {
  InputHarness harness(StreamRoute::kConsole);
  harness.keyboard().Type(GetParam().answer);
  // Switches to insert mode just before Enter, so that the underline cursor checked at the end
  // proves that the repeated prompt starts in overwrite mode again.
  harness.keyboard().Press(Key::Named(KeyName::kInsert));
  harness.keyboard().Type("\r");
  // After Enter the keyboard is empty, so reading at the second prompt throws. That stops the
  // dialogue right there, with the refusal on the screen ready for inspection.
  EXPECT_THROW(harness.Ask("b"), KeyboardExhausted);
  std::vector<std::string> rows;
  // Reads one row more than the table lists, matched by the empty string appended below, so that a
  // stray line after the prompt is noticed.
  for (int row = 1; row <= static_cast<int>(GetParam().rows.size()) + 1; ++row) {
    rows.push_back(harness.screen().Row(row));
  }
  std::vector<std::string> expected = GetParam().rows;
  expected.push_back("");
  EXPECT_EQ(rows, expected);
  // With that extra row taken off, the size is the row of the repeated prompt: four rows for "abc"
  // give "4,4", and the additional error line for "1E39" gives "5,4". Column 4 follows the three
  // characters "b? ", whose final blank is absent from the row's text.
  EXPECT_EQ(harness.Cursor(), std::to_string(expected.size() - 1) + ",4");
  EXPECT_EQ(harness.screen().cursor_shape(), CursorShape::kUnderline);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusalLayout,
    testing::Values(
        LayoutCase{"NotANumber", "abc", {"b? abc", "", "Redo from start", "b?"}},
        LayoutCase{"Overflow", "1E39", {"b? 1E39", "", "Overflow", "Redo from start", "b?"}},
        LayoutCase{
            "TypeMismatch", "1.5%", {"b? 1.5%", "", "Type mismatch", "Redo from start", "b?"}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevlan
