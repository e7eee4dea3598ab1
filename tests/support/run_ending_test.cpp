// SPDX-License-Identifier: MIT

// These tests check the one reading of how a redirected run ends and of the error report's address,
// because the robustness tests and the fuzz targets rely on it to refuse what a broken program
// writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run_ending.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::Ending;
using ::tevlan::testing::IsAddress;
using ::tevlan::testing::JudgeRunEnding;
using ::tevlan::testing::LastAddress;
using ::tevlan::testing::MaskAddresses;
using ::tevlan::testing::No87Text;
using ::tevlan::testing::RunEnding;

// IsAddress wants nine characters exactly: the colon at index 4 and a digit or one of A to F at
// the other eight.
TEST(ReportAddress, IsFourAndFourUpperCaseHexadecimalDigits) {
  EXPECT_TRUE(IsAddress("0000:00A5"));
  EXPECT_TRUE(IsAddress("FFFF:9E10"));
  // The entries break the form in different ways: a lower-case a, a dash for the colon, the colon
  // at index 3, eight characters, ten with a blank at the end, the letter G, a colon at index 0,
  // and no text.
  for (const char* other : {"0000:00a5", "0000-00A5", "000:000A5", "0000:00A", "0000:00A5 ",
                            "0000:00G5", ":0000:00A", ""}) {
    EXPECT_FALSE(IsAddress(other)) << other;
  }
}

TEST(ReportAddress, OnlyAnAddressThatEndsAReportLineIsTakenOrMasked) {
  // The report brings its own leading line end, so "uravn? " + report puts the message at the
  // start of a line, as after a prompt left unanswered.
  const std::string report = "\r\nOverflow in module TEVLAN   at address 1000:002A\r\n";
  EXPECT_EQ(LastAddress("uravn? " + report), "1000:002A");
  // The mask is as long as an address, so the replacement moves nothing and the search goes on to
  // the second report.
  EXPECT_EQ(MaskAddresses("uravn? " + report + report),
            "uravn? \r\nOverflow in module TEVLAN   at address SSSS:OOOO\r\n"
            "\r\nOverflow in module TEVLAN   at address SSSS:OOOO\r\n");
  // A screen row ends without a line end.
  EXPECT_EQ(MaskAddresses("Overflow in module TEVLAN   at address 0000:00A5"),
            "Overflow in module TEVLAN   at address SSSS:OOOO");
  // The end of the text counts as a line end here, which is why a screen row cut out alone still
  // gives its address.
  EXPECT_EQ(LastAddress("Overflow in module TEVLAN   at address 0000:00A5"), "0000:00A5");
  EXPECT_EQ(MaskAddresses("uravn?\nOverflow in module TEVLAN   at address 0000:00A5\n\n"),
            "uravn?\nOverflow in module TEVLAN   at address SSSS:OOOO\n\n");
  // The first three hold the full lead " in module TEVLAN   at address ", so it is what follows
  // the lead that refuses them: a lower-case digit, a blank before the line end, an x after the
  // address. The last has no lead at all.
  for (const char* other : {"x in module TEVLAN   at address 0000:00a5\r\n",
                            "x in module TEVLAN   at address 0000:00A5 \r\n",
                            "x in module TEVLAN   at address 0000:00A5x", "no report\r\n"}) {
    EXPECT_EQ(LastAddress(other), "") << other;
    EXPECT_EQ(MaskAddresses(other), other);
  }
}

// A value that is unset, empty or all blanks gives nothing, not even a line end. Trailing blanks
// stay, so "  two words " keeps its last one before CR LF.
TEST(No87Text, IsTheValueWithoutItsLeadingBlanksOnALineOfItsOwn) {
  EXPECT_EQ(No87Text(std::nullopt), "");
  EXPECT_EQ(No87Text(""), "");
  EXPECT_EQ(No87Text("   "), "");
  EXPECT_EQ(No87Text("  two words "), "two words \r\n");
}

// An empty `ending` means that the judge must refuse the output. `message` is compared for error
// reports and nowhere else.
struct JudgeCase {
  const char* name;
  std::string output;
  std::optional<std::string> no87;
  std::optional<Ending> ending;
  std::string message = {};
};

// This stops after the empty line that closes the final display, so a case appends its result
// lines. The judge walks back over lines starting with "U " and demands that empty line before U
// 1.
constexpr const char* kOneEquation =
    "uravn? 1\r\na( 1 , 1 )? 2\r\nb? 4\r\n 1  2 \r\n\r\n 1  2 \r\n\r\n";
// The final line end is left off so that one text serves both the accepted report and the refused
// one.
constexpr const char* kEndOfInput =
    "uravn? \r\nInput past end of file in module TEVLAN   at address 0000:00A5";

// The judge must refuse what a broken program could write, or the runs it judges prove nothing.
TEST(RunEnding, TellsTheEndingsARunMayHaveFromOthers) {
  // Pairs of cases differ in one detail. "U 1 =-2.5E-07 " passes because the minus takes the sign
  // position, while "U 1 = 2" fails for want of the blank after the number. Bells are dropped
  // after the NO87 text has been matched, so "\ax" must still match with its bell.
  const JudgeCase cases[] = {
      {"n_zero", "uravn? 0\r\n", {}, Ending::kAfterFirstAnswer},
      {"n_after_refusal",
       "uravn? abc\r\n\r\nRedo from start\r\nuravn? -1\r\n",
       {},
       Ending::kAfterFirstAnswer},
      {"no87_text_first", "x\r\nuravn? 0\r\n", "  x", Ending::kAfterFirstAnswer},
      {"no87_text_missing", "uravn? 0\r\n", "  x", {}},
      {"text_without_no87", "x\r\nuravn? 0\r\n", {}, {}},
      {"results", std::string(kOneEquation) + "U 1 = 2 \r\n", {}, Ending::kResults},
      {"results_out_of_order", std::string(kOneEquation) + "U 2 = 2 \r\n", {}, {}},
      {"results_without_final_line_end", std::string(kOneEquation) + "U 1 = 2 ", {}, {}},
      {"stopped_mid_dialogue", "uravn? 1\r\na( 1 , 1 )? 2\r\n", {}, {}},
      {"report",
       std::string(kEndOfInput) + "\r\n",
       {},
       Ending::kErrorReport,
       "Input past end of file"},
      {"report_without_final_line_end", kEndOfInput, {}, {}},
      {"report_on_the_prompt_line",
       "uravn? Overflow in module TEVLAN   at address 0000:00A5\r\n",
       {},
       {}},
      {"report_lower_case_address",
       "uravn? \r\nOverflow in module TEVLAN   at address 0000:00a5\r\n",
       {},
       {}},
      {"report_of_no_numbered_error",
       "uravn? \r\nSomething in module TEVLAN   at address 0000:00A5\r\n",
       {},
       {}},
      {"break", "uravn? 12*Break*", {}, Ending::kBreak},
      {"break_then_line_end", "uravn? 12*Break*\r\n", {}, {}},
      {"n_of_one_then_nothing", "uravn? 1\r\n", {}, {}},
      {"n_refused_then_nothing", "uravn? x\r\n", {}, {}},
      {"n_zero_among_bells", "uravn? \a0\a\r\n", {}, Ending::kAfterFirstAnswer},
      {"no87_text_with_a_bell", "\ax\r\nuravn? 0\r\n", "\ax", Ending::kAfterFirstAnswer},
      {"results_after_a_refusal",
       "uravn? 1\r\na( 1 , 1 )? q\r\n\r\nRedo from start\r\na( 1 , 1 )? 2\r\nb? 4\r\n"
       " 1  2 \r\n\r\n 1  2 \r\n\r\nU 1 = 2 \r\n",
       {},
       Ending::kResults},
      {"negative_result", std::string(kOneEquation) + "U 1 =-2.5E-07 \r\n", {}, Ending::kResults},
      {"result_without_its_blank", std::string(kOneEquation) + "U 1 = 2\r\n", {}, {}},
      {"result_without_a_value", std::string(kOneEquation) + "U 1 = \r\n", {}, {}},
      {"result_with_more_after_it", std::string(kOneEquation) + "U 1 = 2 3 \r\n", {}, {}},
      {"results_right_after_the_answers",
       "uravn? 1\r\na( 1 , 1 )? 2\r\nb? 4\r\nU 1 = 2 \r\n",
       {},
       {}},
      {"report_of_the_last_numbered_error",
       "uravn? \r\nUnprintable error in module TEVLAN   at address 1000:002A\r\n",
       {},
       Ending::kErrorReport,
       "Unprintable error"},
      {"report_with_a_short_address",
       "uravn? \r\nOverflow in module TEVLAN   at address 0000:0A5\r\n",
       {},
       {}},
      {"report_of_another_module",
       "uravn? \r\nOverflow in module TEVLANX  at address 0000:00A5\r\n",
       {},
       {}},
      {"start_up_error", "uravn? \r\nOut of memory\r\n", {}, {}},
      {"break_after_a_refusal",
       "uravn? x\r\n\r\nRedo from start\r\nuravn? *Break*",
       {},
       Ending::kBreak},
      {"break_in_a_matrix_display", std::string(kOneEquation) + " 1 *Break*", {}, {}},
      {"nothing", "", {}, {}},
  };
  for (const JudgeCase& c : cases) {
    // The trace puts the case's name into a failure message, since the loop runs them all from the
    // same lines.
    SCOPED_TRACE(c.name);
    const RunEnding verdict = JudgeRunEnding(c.output, c.no87);
    EXPECT_EQ(verdict.ending, c.ending) << verdict.detail;
    // For a refused run `detail` holds the reason instead of an error message, so it is compared
    // for reports alone.
    if (c.ending == Ending::kErrorReport) {
      EXPECT_EQ(verdict.detail, c.message);
    }
  }
}

}  // namespace
}  // namespace tevlan
